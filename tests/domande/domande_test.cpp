/*
 * Tests the domande command-line tool from its arguments to its exit status, printed text and the
 * bytes it leaves on disk. Most tests call domande::run inside the test process, on lists and CSV
 * files built in a temporary folder, and compare the decrypted list with the plain text expected.
 * The test of two simultaneous writers starts the built program instead, so that separate
 * processes compete for one list. Across the tests, status 0 means done, 1 means that the content
 * was found wanting, and 2 means that the command could not be carried out, as with an unreadable
 * list, a missing key or a list locked by another writer.
 */
#include "tools/domande/commands.h"

#include "lists/cipher_key.h"
#include "lists/csv.h"
#include "lists/question_rules.h"
#include "lists/record.h"
#include "lists/working_copy.h"
#include "support/temp_folder.h"

#include "lists/list_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Has to match the key the fixture writes to brivo.ini: makeList and plainOf use this constant,
// while the commands read theirs from that file. If the two differed, the commands could not read
// the lists made here.
constexpr std::string_view kKey = "QuizGateKey93MRT8bn";
// Both the header an import demands and the one an export prints, without a line end, so a test
// can follow it with LF or CRLF.
constexpr const char* kHeader = "domanda,risposta1,risposta2,risposta3,risposta4,corretta,livello";

// What one run gave back. The two streams are kept apart because export prints its CSV to the
// first, where an error message would spoil the data.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Gives each test a temporary folder of its own with a key file in it, so no test sees lists or
// leftovers from another.
class DomandeTool : public ::testing::Test {
protected:
    // The folder member is already built when this body runs, since members are constructed before
    // the constructor's body whatever their place in the class.
    DomandeTool() {
        writeFile(folder / "brivo.ini", "[General]\nListCipherKey=QuizGateKey93MRT8bn\n");
    }

    // Runs a command in the test process with the fixture's key file and the default waiting time
    // for a locked list. Arguments that start with --config name another key file instead.
    Outcome run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status = domande::run(args, {out, err, folder / "brivo.ini"});
        return {status, out.str(), err.str()};
    }
    std::string path(std::string_view name) const { return (folder / name).string(); }

    // A list made by the library, as the editor would make it.
    void makeList(std::string_view name, std::string plain) {
        // The bytes are stored as given, without the checks import makes, which is how tests get
        // lists with broken records. A failed ASSERT leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(lists::storePlainBytesAsList(std::move(plain), folder / name, kKey).ok());
    }
    // Decrypts a list for comparison. An unreadable one yields a marker text, so the comparison
    // fails with a readable message instead of dereferencing an empty result.
    std::string plainOf(std::string_view name) {
        auto plain = lists::readListPlain(folder / name, kKey);
        return plain ? *plain : "<unreadable>";
    }

    // Declared in the fixture rather than in each test, so that run, path, makeList and plainOf
    // all work on the same folder.
    testsupport::TempFolder folder;
};

// One well-formed record as the library writes it, with answers a to d and the first one correct.
// The result is dereferenced unchecked, so the question has to be text a list can hold.
std::string line(const std::string& question, int level) {
    return *lists::recordLine({question, {"a", "b", "c", "d"}, "1", std::to_string(level)});
}

TEST_F(DomandeTool, ImportWritesWhatTheLibraryReadsAndExportGivesItBack) {
    // One input gathers the awkward cases: a byte order mark, doubled quotes, a comma inside
    // quotes, outer spaces, an empty answer and a number with leading zeros.
    const std::string csv = std::string("\xEF\xBB\xBF") + kHeader + "\r\n" +
                            "\"Chi scrisse \"\"Il Principe\"\"?\",Machiavelli,Dante,\"Verga, G.\","
                            "Foscolo,1,7\r\n"
                            "Quanto costa? ,€ 5,,  spazi  ,ò,004,15\r\n";
    writeFile(folder / "in.csv", csv);

    const auto imported = run({"import", path("in.csv"), path("lista.dom")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The list is in Windows-1252 and has no escape for a double quote. Each one becomes two
    // apostrophes, the three UTF-8 bytes of € become the single byte 80, ò becomes F2, and 004 is
    // written as 4.
    EXPECT_EQ(plainOf("lista.dom"),
              "\"Chi scrisse ''Il Principe''?\",\"Machiavelli\",\"Dante\",\"Verga, G.\","
              "\"Foscolo\",1,7\r\n"
              "\"Quanto costa? \",\"\x80 5\",\"\",\"  spazi  \",\"\xF2\",4,15\r\n");

    const auto exported = run({"export", path("lista.dom")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // Export returns UTF-8 without a byte order mark and quotes the fields that have a comma or
    // outer spaces. The paired apostrophes stay, since the list no longer tells them from typed
    // ones.
    EXPECT_EQ(exported.out, std::string(kHeader) + "\r\n" +
                                "Chi scrisse ''Il Principe''?,Machiavelli,Dante,\"Verga, G.\","
                                "Foscolo,1,7\r\n"
                                "\"Quanto costa? \",€ 5,,\"  spazi  \",ò,4,15\r\n");

    // Exported CSV imports to the same list, byte for byte.
    writeFile(folder / "again.csv", exported.out);
    ASSERT_EQ(run({"import", path("again.csv"), path("again.dom")}).status, 0);
    // Comparing the encrypted files works because the same plain text under the same key gives the
    // same file bytes.
    EXPECT_EQ(readFile(folder / "again.dom"), readFile(folder / "lista.dom"));
}

TEST_F(DomandeTool, ExportShowsEachItemAsItWasRead) {
    // Items may be bare, quoted or empty in a list. Export drops that difference, turns 007 into
    // 7, and leaves the missing level of the second record empty rather than failing or inventing
    // one.
    makeList("lista.dom", "\"q\",,\"\",a,\"x\",007,3\r\n\"r\",b,c,d,e,2,\r\n");
    const auto exported = run({"export", path("lista.dom")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, std::string(kHeader) + "\r\nq,,,a,x,7,3\r\nr,b,c,d,e,2,\r\n");
}

TEST_F(DomandeTool, ImportReportsEveryBadRowAndWritesNothing) {
    makeList("lista.dom", "\"old\",a,b,c,d,1,1\r\n");
    const std::string before = readFile(folder / "lista.dom");
    writeFile(folder / "in.csv", std::string(kHeader) + "\n" +
                                     "ok,a,b,c,d,1,1\n"
                                     "bad correct,a,b,c,d,5,1\n"
                                     "bad level,a,b,c,d,1,16\n"
                                     "long,a,b,12345678901234567890123456789,d,1,1\n"
                                     "not latin,a,b,c,Łódź,1,1\n"
                                     "\"two\nlines\",a,b,c,d,1,1\n"
                                     "short,a,b\n");
    const auto result = run({"import", path("in.csv"), path("lista.dom")});
    EXPECT_EQ(result.status, 1);
    // One fragment per faulty row, then the count. Finding them all shows that import goes on
    // after the first bad row, so a user can mend the whole file in one pass.
    for (const char* expected :
         {"in.csv:3: corretta must be a number from 1 to 4", "in.csv:4: livello must be",
          "in.csv:5: risposta3 is longer than 28", "in.csv:6: answer 4: the character 'Ł'",
          "in.csv:7: the question: a list cannot hold", "in.csv:9: expected 7 fields, found 3",
          "6 bad rows"}) {
        EXPECT_NE(result.err.find(expected), std::string::npos) << expected << "\n" << result.err;
    }
    // One row was good, yet the old list keeps its bytes: an import writes all its rows or none.
    EXPECT_EQ(readFile(folder / "lista.dom"), before);
    // The exact set of names also rules out a temporary file left beside the list.
    EXPECT_EQ(folder.names(), (std::set<std::string>{"brivo.ini", "in.csv", "lista.dom"}));
}

TEST_F(DomandeTool, ImportRefusesControlCharactersWithLineFieldAndCode) {
    // The first row needs its length, 21, spelled out: a string built from a plain literal would
    // end at the NUL after "nul". Positions in the messages count characters from 1, so that NUL
    // is character 4.
    writeFile(folder / "in.csv", std::string(kHeader) + "\n" +
                                     std::string("nul\0here,a,b,c,d,1,1\n", 21) +
                                     "esc,a,\x1B[31m,c,d,1,1\n"
                                     "c1,a,b,c,x\u0085y,1,1\n"
                                     "tab,\"a\tb\",b,c,d,1,1\n");
    const auto result = run({"import", path("in.csv"), path("lista.dom")});
    EXPECT_EQ(result.status, 1);
    // The codes cover NUL, escape, a C1 control that takes two bytes in UTF-8, and a tab. Quoting
    // the field does not make the tab acceptable.
    for (const char* expected :
         {"in.csv:2: the question: the control character U+0000 at character 4",
          "in.csv:3: answer 2: the control character U+001B at character 1",
          "in.csv:4: answer 4: the control character U+0085 at character 2",
          "in.csv:5: answer 1: the control character U+0009 at character 2", "4 bad rows"}) {
        EXPECT_NE(result.err.find(expected), std::string::npos) << expected << "\n" << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "lista.dom"));
}

TEST_F(DomandeTool, ImportStopsEarlyOnAnythingThatCannotBeRowsOfQuestions) {
    // A gigabyte of NUL bytes (sparse, so the disk holds nothing of it) is refused from its
    // first 64 KiB, not read whole.
    {
        // The inner block closes the stream, so the last byte is in the file before the import
        // opens it.
        std::ofstream huge(folder / "zeros.csv", std::ios::binary);
        // Seeking to 2^30 - 1 and writing one byte makes the file exactly 2^30 bytes long.
        huge.seekp((std::streamoff{1} << 30) - 1);
        huge.put('\0');
    }
    const auto zeros = run({"import", path("zeros.csv"), path("lista.dom")});
    // A missing header gives 2, since the file is not taken for a question CSV at all; bad rows
    // under a good header give 1.
    EXPECT_EQ(zeros.status, 2);
    EXPECT_NE(zeros.err.find("zeros.csv:1: the first line must be the header"), std::string::npos)
        << zeros.err;

    // One character over the limit: 65537 when the limit is 65536. Dropping one character further
    // down gives the longest field that still fits, so both sides of the boundary are tested.
    const std::string longField(lists::kMaxFieldLength + 1, 'x');
    writeFile(folder / "long.csv", std::string(kHeader) + "\nok,a,b,c,d,1,1\n\"" + longField +
                                       "\",a,b,c,d,1,1\nok,a,b,c,d,1,1\n");
    const auto tooLong = run({"import", path("long.csv"), path("lista.dom")});
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_NE(tooLong.err.find("long.csv:3: a field longer than 65536 characters"),
              std::string::npos)
        << tooLong.err;
    // The 65536 characters stand in the question field, because an answer of that length would
    // break the limit of 28.
    writeFile(folder / "fits.csv",
              std::string(kHeader) + "\n\"" + longField.substr(1) + "\",a,b,c,d,1,1\n");
    EXPECT_EQ(run({"import", path("fits.csv"), path("lista.dom")}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "long.dom"));
}

TEST_F(DomandeTool, ImportNeedsTheHeader) {
    // The only row would be a valid question, so the refusal can come from nothing but the missing
    // header.
    writeFile(folder / "in.csv", "q,a,b,c,d,1,1\n");
    const auto result = run({"import", path("in.csv"), path("lista.dom")});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("header"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "lista.dom"));
}

TEST_F(DomandeTool, CheckCountsLevelsAndNamesTheMissingOnes) {
    std::string plain;
    for (int level = 1; level <= 15; ++level) {
        // Level 3 gets two questions and the other fourteen levels one each, 16 in total, so a
        // count that mixed up levels would show.
        for (int k = 0; k < (level == 3 ? 2 : 1); ++k) {
            plain += line("q", level);
        }
    }
    makeList("full.dom", plain);
    const auto full = run({"check", path("full.dom")});
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(full.err, "");
    EXPECT_NE(full.out.find("level  3: 2\n"), std::string::npos) << full.out;
    EXPECT_NE(full.out.find("total: 16\n"), std::string::npos);

    // Record 1 covers level 1 alone, and record 2 has a level that is no number. Such a record is
    // counted on a line of its own and fills no level, so levels 2 to 15 are reported as missing.
    makeList("gaps.dom", line("q", 1) + "\"q\",\"a\",\"b\",\"c\",\"d\",1,x\r\n");
    const auto gaps = run({"check", path("gaps.dom")});
    EXPECT_EQ(gaps.status, 1);
    EXPECT_NE(gaps.err.find("no question for levels 2, 3, 4"), std::string::npos) << gaps.err;
    EXPECT_NE(gaps.err.find("gaps.dom: record 2: the level is not a number from 1 to 15"),
              std::string::npos)
        << gaps.err;
    EXPECT_NE(gaps.out.find("no level 1-15: 1"), std::string::npos);
}

// A list of one question per level, as the editor writes lists, then `last` as the last record.
std::string fullListThen(const std::string& last) {
    // The last record is appended as raw text and not through recordLine, so that callers can pass
    // one that is malformed, or blank lines, or nothing.
    std::string plain;
    for (int level = 1; level <= 15; ++level) {
        plain += line("domanda " + std::to_string(level), level);
    }
    return plain + last;
}

TEST_F(DomandeTool, CheckNamesEveryQuestionTheGameCouldNeverAskOrExportCouldNotKeep) {
    const std::string full = fullListThen("");
    // The plain text of a list and the message expected after its file name.
    struct Case {
        std::string plain;
        const char* error;
    };
    // The fifteen good records ahead of each tail keep missing levels out of the result, so status
    // 1 comes from the tail alone, which is record 16. The first case shortens the list instead:
    // it ends in ",1,15" and CR LF, and the cut takes "15" and the line end, leaving record 15
    // with an empty level. The bare answer and the level 01 can be read, but export and import
    // would rewrite their bytes.
    const Case cases[] = {
        // The list cut by four bytes: the last record lost its level.
        {full.substr(0, full.size() - 4), "record 15: no level"},
        {fullListThen("\"q\",\"a\",\"b\",\"c\",\"d\",1,16\r\n"),
         "record 16: the level is not a number from 1 to 15"},
        {fullListThen("\"q\",\"a\",\"b\",\"c\",\"d\",5,1\r\n"),
         "record 16: the correct answer is not a number from 1 to 4"},
        {fullListThen("\"q\",\"a\",\"b\",\"c\",\"d\",,1\r\n"),
         "record 16: the correct answer is not a number"},
        {fullListThen("\"q\",\"" + std::string(29, 'x') + "\",\"b\",\"c\",\"d\",1,1\r\n"),
         "record 16: answer 1 is longer than 28 characters"},
        {fullListThen("\"q\x1B\",\"a\",\"b\",\"c\",\"d\",1,1\r\n"),
         "record 16: the question: the control character U+001B"},
        {fullListThen("\"q\",a,\"b\",\"c\",\"d\",1,1\r\n"),
         "record 16: not written as the editor writes questions"},
        {fullListThen("\"q\",\"a\",\"b\",\"c\",\"d\",1,01\r\n"),
         "record 16: not written as the editor writes questions"},
        {fullListThen("\r\n"), "after the last record: 2 bytes of blank lines"},
    };
    // Each case stores its list over the one before, under the same name.
    for (const Case& c : cases) {
        makeList("lista.dom", c.plain);
        const auto checked = run({"check", path("lista.dom")});
        EXPECT_EQ(checked.status, 1) << c.error;
        EXPECT_NE(checked.err.find(std::string("lista.dom: ") + c.error), std::string::npos)
            << checked.err;
    }
}

TEST_F(DomandeTool, EveryListCheckPassesComesBackByteForByteThroughExportAndImport) {
    // The records sit at the edges of what check accepts: quotes, empty answers, outer spaces, a
    // question of 300 characters and an answer of exactly 28. The answer with quoted "rosso"
    // reaches the CSV with paired apostrophes, 30 characters long, and import still has to take
    // it.
    const std::string plain = fullListThen(
        *lists::recordLine({"Perché \"no\", disse: € 5?", {"", " spazi ", "ò,à", "x"}, "4", "15"}) +
        *lists::recordLine(
            {std::string(300, 'q'), {"a", "b", "c", std::string(28, 'd')}, "1", "1"}) +
        // 28 characters as typed, 30 in the list.
        *lists::recordLine({"q", {"Il \"rosso\" pianeta marziano!", "", "", ""}, "2", "2"}));
    makeList("lista.dom", plain);
    // Checked first, because the round trip is promised only for lists that pass.
    ASSERT_EQ(run({"check", path("lista.dom")}).status, 0);
    const auto exported = run({"export", path("lista.dom")});
    ASSERT_EQ(exported.status, 0);
    writeFile(folder / "lista.csv", exported.out);
    ASSERT_EQ(run({"import", path("lista.csv"), path("again.dom")}).status, 0);
    EXPECT_EQ(readFile(folder / "again.dom"), readFile(folder / "lista.dom"));
}

TEST_F(DomandeTool, UnreadableListsFailWithStatusTwo) {
    // The second record breaks off inside a quoted answer. That makes the whole list unreadable,
    // hence status 2 and not the 1 of a list whose records can be read but have faults.
    makeList("cut.dom", "\"q\",a,b,c,d,1,1\r\n\"q\",a,b,\"c");
    const auto cut = run({"check", path("cut.dom")});
    EXPECT_EQ(cut.status, 2);
    EXPECT_NE(cut.err.find("record 2"), std::string::npos) << cut.err;

    EXPECT_EQ(run({"check", path("absent.dom")}).status, 2);

    // The noise another key makes is refused too, and export prints nothing of it.
    std::string many;
    for (int k = 0; k < 50; ++k) {
        many += "\"domanda\",\"a\",\"b\",\"c\",\"d\",1,1\r\n";
    }
    // Stored directly because makeList would use the fixture's own key.
    ASSERT_TRUE(lists::storePlainBytesAsList(many, folder / "other.dom", "another key").ok());
    const auto noise = run({"export", path("other.dom")});
    EXPECT_EQ(noise.status, 2);
    // Not even the header is printed, so redirected output cannot pass for an empty but valid
    // export.
    EXPECT_EQ(noise.out, "");
}

TEST_F(DomandeTool, DedupeKeepsTheFirstOfEachQuestionText) {
    // Only the question text decides, compared exactly. The third and sixth records repeat "Tre"
    // and go, though their answers and levels differ; "tre" and "Tre " stay because case and a
    // trailing space count.
    makeList("lista.dom", "\"Tre\",\"a\",\"b\",\"c\",\"d\",1,1\r\n"
                          "\"Altro\",\"a\",\"b\",\"c\",\"d\",1,2\r\n"
                          "\"Tre\",\"x\",\"y\",\"z\",\"w\",2,5\r\n"
                          "\"tre\",\"a\",\"b\",\"c\",\"d\",1,1\r\n"
                          "\"Tre \",\"a\",\"b\",\"c\",\"d\",1,1\r\n"
                          "\"Tre\",\"p\",\"q\",\"r\",\"s\",3,9\r\n");
    const auto result = run({"dedupe", path("lista.dom")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "removed 2 duplicates\n");
    // The records kept keep their bytes.
    EXPECT_EQ(plainOf("lista.dom"), "\"Tre\",\"a\",\"b\",\"c\",\"d\",1,1\r\n"
                                    "\"Altro\",\"a\",\"b\",\"c\",\"d\",1,2\r\n"
                                    "\"tre\",\"a\",\"b\",\"c\",\"d\",1,1\r\n"
                                    "\"Tre \",\"a\",\"b\",\"c\",\"d\",1,1\r\n");

    // A second run finds nothing to remove and has to leave the file as it is.
    const std::string unchanged = readFile(folder / "lista.dom");
    EXPECT_EQ(run({"dedupe", path("lista.dom")}).out, "removed 0 duplicates\n");
    EXPECT_EQ(readFile(folder / "lista.dom"), unchanged);
}

TEST_F(DomandeTool, MergeAppendsTheSecondListInOrder) {
    std::string first, second;
    for (int k = 1; k <= 5; ++k) {
        first += "\"first " + std::to_string(k) + "\",\"a\",\"b\",\"c\",\"d\",1,1\r\n";
    }
    for (int k = 1; k <= 3; ++k) {
        second += "\"second " + std::to_string(k) + "\",\"a\",\"b\",\"c\",\"d\",2,2\r\n";
    }
    makeList("first.dom", first);
    makeList("second.dom", second);
    // Kept to show that merge changes only the first list named.
    const std::string secondBefore = readFile(folder / "second.dom");
    ASSERT_EQ(run({"merge", path("first.dom"), path("second.dom")}).status, 0);
    EXPECT_EQ(plainOf("first.dom"), first + second);
    EXPECT_EQ(readFile(folder / "second.dom"), secondBefore);

    // A first list whose last record has no line end still gets whole records after it.
    makeList("open.dom", "\"q\",\"a\",\"b\",\"c\",\"d\",1,1");
    // The expected text has a CR LF between the lists that neither had at that point. Without it
    // the level 1 would run into the first appended question.
    ASSERT_EQ(run({"merge", path("open.dom"), path("second.dom")}).status, 0);
    EXPECT_EQ(plainOf("open.dom"), "\"q\",\"a\",\"b\",\"c\",\"d\",1,1\r\n" + second);

    // Tails a reader passes over (blank lines, a comma after the level) would turn into empty
    // items once records follow them: the merged list must still read as both lists.
    for (const std::string& tail : {std::string("\r\n\r\n"), std::string(",\r\n")}) {
        makeList("tail.dom", "\"q\",\"a\",\"b\",\"c\",\"d\",1,15" + tail);
        ASSERT_EQ(run({"merge", path("tail.dom"), path("second.dom")}).status, 0) << tail;
        // One record plus the three of second.dom makes 4. The status is not tested, because a
        // list with so few levels fails the check for its gaps in any case.
        const auto checked = run({"check", path("tail.dom")});
        EXPECT_NE(checked.out.find("total: 4\n"), std::string::npos) << checked.out << checked.err;
    }
}

TEST_F(DomandeTool, AListOfOneByteIsEmptyAsTheEditorReadsIt) {
    const std::string second = line("seconda", 2);
    makeList("second.dom", second);
    // A single byte is a special case: it counts as a list with no records, where other text that
    // is no record makes a list unreadable.
    makeList("one.dom", "x");
    const auto checked = run({"check", path("one.dom")});
    // Status 1 and not 2: the list can be read, but all fifteen levels lack a question.
    EXPECT_EQ(checked.status, 1) << checked.err;
    EXPECT_NE(checked.out.find("total: 0\n"), std::string::npos) << checked.out;
    EXPECT_EQ(run({"export", path("one.dom")}).out, std::string(kHeader) + "\r\n");
    EXPECT_EQ(run({"dedupe", path("one.dom")}).out, "removed 0 duplicates\n");
    // Merging an empty list adds nothing, not even its one byte.
    EXPECT_EQ(run({"merge", path("second.dom"), path("one.dom")}).status, 0);
    EXPECT_EQ(plainOf("second.dom"), second);
    // Merged into, its byte gives way to the records it receives.
    EXPECT_EQ(run({"merge", path("one.dom"), path("second.dom")}).status, 0);
    EXPECT_EQ(plainOf("one.dom"), second);
}

TEST_F(DomandeTool, AFailedWriteLeavesTheListAlone) {
    // The list holds a duplicate and bare answers, so a stray rewrite would be likely to change
    // its bytes.
    makeList("lista.dom", "\"q\",a,b,c,d,1,1\r\n\"q\",a,b,c,d,1,1\r\n");
    makeList("broken.dom", "\"unterminated");
    const std::string before = readFile(folder / "lista.dom");
    // The second list cannot be read, and the merge has to find that out before it touches the
    // first.
    EXPECT_EQ(run({"merge", path("lista.dom"), path("broken.dom")}).status, 2);
    EXPECT_EQ(readFile(folder / "lista.dom"), before);

    writeFile(folder / "in.csv", std::string(kHeader) + "\nq,a,b,c,d,1,1\n");
    // Two targets that cannot be written: a name taken by a directory, and a path inside a folder
    // that does not exist.
    std::filesystem::create_directory(folder / "adir.dom");
    EXPECT_EQ(run({"import", path("in.csv"), path("adir.dom")}).status, 2);
    EXPECT_EQ(run({"import", path("in.csv"), path("missing/lista.dom")}).status, 2);

    // Into a list that does not exist: nothing is written, and nothing is left beside it.
    const auto everything = [&] {
        std::set<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            all.insert(entry.path().filename().string());
        }
        return all;
    };
    const auto files = everything();
    // Merge does not create its first list: a mistyped name gives an error that names the file,
    // not a new list.
    const auto nothere = run({"merge", path("nothere.dom"), path("lista.dom")});
    EXPECT_EQ(nothere.status, 2);
    EXPECT_NE(nothere.err.find("nothere.dom"), std::string::npos) << nothere.err;
    EXPECT_EQ(everything(), files);
}

TEST_F(DomandeTool, AWriterWaitsForAnotherOneThenStopsWithAClearMessage) {
    makeList("lista.dom", line("q", 1) + line("q", 2));
    makeList("altra.dom", line("r", 3));
    writeFile(folder / "in.csv", std::string(kHeader) + "\nq,a,b,c,d,1,1\n");
    const std::string before = readFile(folder / "lista.dom");
    {
        // The lock lasts until the end of this block, where its destructor lets go. It is taken by
        // the test's own process, and the commands run in that same process still have to respect
        // it.
        auto other = lists::ListLock::acquire(folder / "lista.dom");
        ASSERT_TRUE(other.ok());
        // The three commands that write a list, each aimed at the locked one. The altra.dom merge
        // only reads its second list.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"merge", path("lista.dom"), path("altra.dom")},
              std::vector<std::string>{"dedupe", path("lista.dom")},
              std::vector<std::string>{"import", path("in.csv"), path("lista.dom")}}) {
            // Run by hand and not through the fixture's helper, because the wait has to be set:
            // with 0 milliseconds a command gives up at once instead of holding up the test.
            std::ostringstream out, err;
            const int status =
                domande::run(args, {out, err, folder / "brivo.ini", std::chrono::milliseconds(0)});
            EXPECT_EQ(status, 2) << args[0];
            EXPECT_NE(err.str().find("lista.dom: another program is writing it"), std::string::npos)
                << err.str();
        }
    }
    EXPECT_EQ(readFile(folder / "lista.dom"), before);
    // Once the other writer is gone, a write removes what killed writers left beside the list.
    writeFile(folder / ".lista.dom.brivo-tmp.k1lled", std::string(500, 'x'));
    ASSERT_EQ(run({"merge", path("lista.dom"), path("altra.dom")}).status, 0);
    EXPECT_EQ(folder.names(),
              (std::set<std::string>{"altra.dom", "brivo.ini", "in.csv", "lista.dom"}));
}

// Two programs writing one list at once: each either writes, or stops saying so; no write is
// ever lost while both report success.
TEST_F(DomandeTool, TwoWritersAtOnceNeverLoseAWrite) {
    // The built program is used because the lock has to hold between processes, which calls inside
    // one process would not show.
    const std::filesystem::path domande = std::filesystem::path(BRIVO_BIN_DIR) / "domande";
    std::string big;
    // The levels run from 1 to 15 and start over: k = 14 gives 15 and k = 15 gives 1. The texts
    // all differ from each other and from those of fullListThen, so a dedupe removes none of them.
    for (int k = 0; k < 30'000; ++k) {
        big += line("aggiunta " + std::to_string(k), k % 15 + 1);
    }
    makeList("aggiunte.dom", big);
    // Starts the program and returns its process id without waiting, so that a second one can run
    // beside it. Each id has to be handed to finish once, which collects the exit status.
    const auto start = [&](const std::vector<std::string>& args, const std::string& log) {
        std::vector<std::string> all = {domande.string(), "--config", path("brivo.ini")};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `all`, so they are taken only after the last
        // insertion, which could move them, and `all` has to live until the spawn call returns.
        for (auto& a : all) {
            argv.push_back(a.data());
        }
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard error goes to a log the test reads later, emptied at each start so that a
        // message from an earlier round cannot satisfy a later one. Standard output is thrown
        // away.
        posix_spawn_file_actions_addopen(&actions, 2, path(log).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value, which a lambda
        // returning a process id cannot do.
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    };
    // Waits for one program. One ended by a signal gives -1, which matches neither success nor the
    // status 2 of a writer that gave up, so a crash fails the test.
    const auto finish = [](pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Asks check for the number of records. The text "total: " is 7 characters long and stoi stops
    // at the line end; a list that cannot be read has no such line and gives -1, which no expected
    // total equals.
    const auto count = [&] {
        const auto checked = run({"check", path("lista.dom")});
        const auto at = checked.out.find("total: ");
        return at == std::string::npos ? -1 : std::stoi(checked.out.substr(at + 7));
    };
    for (int round = 0; round < 5; ++round) {
        // Each round starts again from 15 records, since the merges of the round before have
        // changed the list.
        makeList("lista.dom", fullListThen(""));
        const pid_t first = start({"merge", path("lista.dom"), path("aggiunte.dom")}, "first.log");
        const pid_t second =
            start({"merge", path("lista.dom"), path("aggiunte.dom")}, "second.log");
        // Both programs are already running when the first wait begins, so waiting for them in
        // turn does not put them in sequence.
        const int statuses[] = {finish(first), finish(second)};
        int written = 0;
        for (int k = 0; k < 2; ++k) {
            if (statuses[k] == 0) {
                ++written;
            } else {
                EXPECT_EQ(statuses[k], 2);
                EXPECT_NE(readFile(folder / (k == 0 ? "first.log" : "second.log"))
                              .find("another program is writing it"),
                          std::string::npos);
            }
        }
        // One may give up, but not both: the lock is held by a writer that goes on to finish.
        EXPECT_GE(written, 1);
        // Merge keeps repeated questions, so two successes give 15 + 60,000 = 60,015 records and
        // one gives 30,015. Two reported successes with 30,015 records would mean that one write
        // replaced the other.
        EXPECT_EQ(count(), 15 + written * 30'000) << "round " << round;
    }
    // And a merge beside a dedupe: both writes are found. Whichever ran first, the list lost
    // its 15 repeated questions and gained 30,000 new ones; a lost dedupe would leave 30
    // before them, a lost merge 15 in all. A writer that waited too long on a slow machine
    // says so, and the list holds the other's write alone.
    makeList("lista.dom", fullListThen("") + fullListThen(""));
    const pid_t merge = start({"merge", path("lista.dom"), path("aggiunte.dom")}, "first.log");
    const pid_t dedupe = start({"dedupe", path("lista.dom")}, "second.log");
    const int merged = finish(merge);
    const int deduplicated = finish(dedupe);
    // Both done gives 30,015 whichever ran first, the merge alone 30,030, and the dedupe alone 15.
    EXPECT_EQ(count(), (merged == 0 ? 30'000 : 0) + (deduplicated == 0 ? 15 : 30));
    EXPECT_TRUE(merged == 0 || deduplicated == 0);
    // A failure is accepted only with the message about another writer in that program's own log.
    for (const auto& [status, log] :
         {std::pair{merged, "first.log"}, std::pair{deduplicated, "second.log"}}) {
        if (status != 0) {
            EXPECT_NE(readFile(folder / log).find("another program is writing it"),
                      std::string::npos);
        }
    }
}

TEST_F(DomandeTool, CommandLineAndKeyProblemsAreExplained) {
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({"--help"}).status, 0);
    const auto version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The text has to stand at the very start; what follows it, the version itself, is left open.
    EXPECT_EQ(version.out.rfind("domande (Brivo) ", 0), 0u) << version.out;
    const auto help = run({"import", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: domande import [--encoding windows-1252] FILE.csv LIST.dom"),
              std::string::npos);
    // An unknown command and a wrong number of arguments are both command line faults.
    EXPECT_EQ(run({"frobnicate"}).status, 2);
    EXPECT_NE(run({"check"}).err.find("check takes 1 argument"), std::string::npos);

    // The list x.dom does not exist here or in the next two cases, so the messages also show that
    // the key is looked at before the list.
    writeFile(folder / "empty.ini", "[General]\nListCipherKey=\n");
    const auto noKey = run({"--config", path("empty.ini"), "check", path("x.dom")});
    EXPECT_EQ(noKey.status, 2);
    EXPECT_NE(noKey.err.find("ListCipherKey is empty"), std::string::npos);

    // A missing key file: which file, and how to make one.
    const auto missing = run({"--config", path("assente.ini"), "check", path("x.dom")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find(path("assente.ini") + " does not exist; make it with the line\n"
                                                     "  ListCipherKey=KEY\n"),
              std::string::npos)
        << missing.err;
    // A key file is a few lines: a huge one is refused, not read whole.
    writeFile(folder / "huge.ini",
              "[General]\nListCipherKey=k\n" + std::string(lists::kMaxKeyFileSize, ';'));
    const auto huge = run({"--config", path("huge.ini"), "check", path("x.dom")});
    EXPECT_EQ(huge.status, 2);
    EXPECT_NE(huge.err.find("the file is too large"), std::string::npos) << huge.err;
}

// A spreadsheet saves "CSV" in Windows-1252: refused with what to do, or read when the user
// says so.
TEST_F(DomandeTool, ASpreadsheetsWindows1252CsvIsReadOnRequestOrRefusedWithAHint) {
    // The bytes E9 and 80 are é and € in Windows-1252, but followed or preceded by plain ASCII
    // they are not valid UTF-8.
    writeFile(folder / "foglio.csv",
              std::string(kHeader) + "\r\nPerch\xE9 il cielo \x80 blu?,a,b,c,d,1,1\r\n");
    const auto refused = run({"import", path("foglio.csv"), path("lista.dom")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is not UTF-8; a spreadsheet may have saved it in Windows-1252: "
                               "save it as \"CSV UTF-8\", or import it with --encoding "
                               "windows-1252"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "lista.dom"));
    const auto read =
        run({"import", "--encoding", "windows-1252", path("foglio.csv"), path("lista.dom")});
    ASSERT_EQ(read.status, 0) << read.err;
    // The encoding option affects reading only; the export is UTF-8 as usual.
    EXPECT_EQ(run({"export", path("lista.dom")}).out,
              std::string(kHeader) + "\r\nPerché il cielo € blu?,a,b,c,d,1,1\r\n");
    // An encoding name the tool does not know is a command line fault, so it gives 2 where the
    // misread file gave 1.
    EXPECT_EQ(run({"import", "--encoding", "latin9", path("foglio.csv"), path("x.dom")}).status, 2);
}

// Byte bounds: continuation bytes count as no character, but they are bytes all the same. In
// Windows-1252 each byte is a character (three bytes once in UTF-8), and a row of far more
// fields than a record has is refused before it fills memory with them.
TEST_F(DomandeTool, ACsvFieldIsBoundedInBytesAsWellAsCharacters) {
    // One byte over the limit of 262144. Counted as characters these bytes come to none, so only
    // the byte limit can stop them.
    const std::string continuation(lists::kMaxCsvFieldBytes + 1, '\x80');
    // The opposite case: 65537 bytes are well inside the byte limit, but as Windows-1252 they are
    // 65537 characters, one too many.
    const std::string degrees(lists::kMaxFieldLength + 1, '\xB0'); // degree signs
    // Ends up with 101 short fields, where a record has 7.
    std::string wide = "a";
    for (int k = 0; k < 100; ++k) {
        wide += ",a";
    }
    // Each row comes with whether to import it as Windows-1252. The continuation bytes are tried
    // bare and quoted, so that the limit is shown to hold for both kinds of field.
    const std::vector<std::pair<std::string, bool>> rows = {
        {continuation + ",a,b,c,d,1,1", false},
        {"\"" + continuation + "\",a,b,c,d,1,1", false},
        {degrees + ",a,b,c,d,1,1", true},
        {wide, false},
    };
    for (const auto& [row, windows1252] : rows) {
        writeFile(folder / "in.csv", std::string(kHeader) + "\n" + row + "\n");
        const auto refused =
            windows1252
                ? run({"import", "--encoding", "windows-1252", path("in.csv"), path("lista.dom")})
                : run({"import", path("in.csv"), path("lista.dom")});
        EXPECT_EQ(refused.status, 1);
        // All four rows get the same message, the one with too many fields included. Only the
        // start of the output is shown on failure, since these fields are huge.
        EXPECT_NE(refused.err.find("in.csv:2: a field longer than 65536 characters (or 262144 "
                                   "bytes)"),
                  std::string::npos)
            << refused.err.substr(0, 200);
    }
}

// A CSV with its header and no question would leave an empty list in place of the old one.
TEST_F(DomandeTool, AnImportWithNoQuestionWritesNothing) {
    makeList("lista.dom", line("vecchia", 1));
    const std::string before = readFile(folder / "lista.dom");
    // The blank line is passed over and not reported as a bad row, so the import gets as far as
    // finding that there is nothing to write.
    writeFile(folder / "vuoto.csv", std::string(kHeader) + "\r\n\r\n");
    const auto refused = run({"import", path("vuoto.csv"), path("lista.dom")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(
        refused.err.find("vuoto.csv holds no question; " + path("lista.dom") + " was not written"),
        std::string::npos)
        << refused.err;
    EXPECT_EQ(readFile(folder / "lista.dom"), before);
}

} // namespace
