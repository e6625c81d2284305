#include "tools/domande/commands.h"

#include "lists/record.h"
#include "lists/working_copy.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

constexpr std::string_view kKey = "QuizGateKey93MRT8bn";
constexpr const char* kHeader = "domanda,risposta1,risposta2,risposta3,risposta4,corretta,livello";

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class DomandeTool : public ::testing::Test {
protected:
    DomandeTool() {
        writeFile(folder / "brivo.ini", "[General]\nListCipherKey=QuizGateKey93MRT8bn\n");
    }

    Outcome run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status = domande::run(args, {out, err, folder / "brivo.ini"});
        return {status, out.str(), err.str()};
    }
    std::string path(std::string_view name) const { return (folder / name).string(); }

    // A list made by the library, as the editor would make it.
    void makeList(std::string_view name, std::string plain) {
        ASSERT_TRUE(lists::storePlainBytesAsList(std::move(plain), folder / name, kKey).ok());
    }
    std::string plainOf(std::string_view name) {
        auto plain = lists::readListPlain(folder / name, kKey);
        return plain ? *plain : "<unreadable>";
    }

    testsupport::TempFolder folder;
};

TEST_F(DomandeTool, ImportWritesWhatTheLibraryReadsAndExportGivesItBack) {
    const std::string csv = std::string("\xEF\xBB\xBF") + kHeader + "\r\n" +
                            "\"Chi scrisse \"\"Il Principe\"\"?\",Machiavelli,Dante,\"Verga, G.\","
                            "Foscolo,1,7\r\n"
                            "Quanto costa? ,€ 5,,  spazi  ,ò,004,15\r\n";
    writeFile(folder / "in.csv", csv);

    const auto imported = run({"import", path("in.csv"), path("lista.dom")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(plainOf("lista.dom"),
              "\"Chi scrisse ''Il Principe''?\",\"Machiavelli\",\"Dante\",\"Verga, G.\","
              "\"Foscolo\",1,7\r\n"
              "\"Quanto costa? \",\"\x80 5\",\"\",\"  spazi  \",\"\xF2\",4,15\r\n");

    const auto exported = run({"export", path("lista.dom")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, std::string(kHeader) + "\r\n" +
                                "Chi scrisse ''Il Principe''?,Machiavelli,Dante,\"Verga, G.\","
                                "Foscolo,1,7\r\n"
                                "\"Quanto costa? \",€ 5,,\"  spazi  \",ò,4,15\r\n");

    // Exported CSV imports to the same list, byte for byte.
    writeFile(folder / "again.csv", exported.out);
    ASSERT_EQ(run({"import", path("again.csv"), path("again.dom")}).status, 0);
    EXPECT_EQ(readFile(folder / "again.dom"), readFile(folder / "lista.dom"));
}

TEST_F(DomandeTool, ExportShowsEachItemAsTheLibraryWroteIt) {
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
    for (const char* expected :
         {"in.csv:3: corretta must be a number from 1 to 4", "in.csv:4: livello must be",
          "in.csv:5: risposta3 is longer than 28", "in.csv:6: answer 4: the character 'Ł'",
          "in.csv:7: the question: a list cannot hold", "in.csv:9: expected 7 fields, found 3",
          "6 bad rows"}) {
        EXPECT_NE(result.err.find(expected), std::string::npos) << expected << "\n" << result.err;
    }
    EXPECT_EQ(readFile(folder / "lista.dom"), before);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"brivo.ini", "in.csv", "lista.dom"}));
}

TEST_F(DomandeTool, ImportNeedsTheHeader) {
    writeFile(folder / "in.csv", "q,a,b,c,d,1,1\n");
    const auto result = run({"import", path("in.csv"), path("lista.dom")});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("header"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "lista.dom"));
}

TEST_F(DomandeTool, CheckCountsLevelsAndNamesTheMissingOnes) {
    std::string plain;
    for (int level = 1; level <= 15; ++level) {
        for (int k = 0; k < (level == 3 ? 2 : 1); ++k) {
            plain += "\"q\",a,b,c,d,1," + std::to_string(level) + "\r\n";
        }
    }
    makeList("full.dom", plain);
    const auto full = run({"check", path("full.dom")});
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_NE(full.out.find("level  3: 2\n"), std::string::npos) << full.out;
    EXPECT_NE(full.out.find("total: 16\n"), std::string::npos);

    makeList("gaps.dom", "\"q\",a,b,c,d,1,1\r\n\"q\",a,b,c,d,1,x\r\n");
    const auto gaps = run({"check", path("gaps.dom")});
    EXPECT_EQ(gaps.status, 1);
    EXPECT_NE(gaps.err.find("no question for levels 2, 3, 4"), std::string::npos) << gaps.err;
    EXPECT_NE(gaps.out.find("no level 1-15: 1"), std::string::npos);
}

TEST_F(DomandeTool, UnreadableListsFailWithStatusTwo) {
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
    ASSERT_TRUE(lists::storePlainBytesAsList(many, folder / "other.dom", "another key").ok());
    const auto noise = run({"export", path("other.dom")});
    EXPECT_EQ(noise.status, 2);
    EXPECT_EQ(noise.out, "");
}

TEST_F(DomandeTool, DedupeKeepsTheFirstOfEachQuestionText) {
    makeList("lista.dom", "\"Tre\",a,b,c,d,1,1\r\n"
                          "\"Altro\",a,b,c,d,1,2\r\n"
                          "\"Tre\",x,y,z,w,2,5\r\n"
                          "\"tre\",a,b,c,d,1,1\r\n"
                          "\"Tre \",a,b,c,d,1,1\r\n"
                          "\"Tre\",p,q,r,s,3,9\r\n");
    const auto result = run({"dedupe", path("lista.dom")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "removed 2 duplicates\n");
    EXPECT_EQ(plainOf("lista.dom"), "\"Tre\",\"a\",\"b\",\"c\",\"d\",1,1\r\n"
                                    "\"Altro\",\"a\",\"b\",\"c\",\"d\",1,2\r\n"
                                    "\"tre\",\"a\",\"b\",\"c\",\"d\",1,1\r\n"
                                    "\"Tre \",\"a\",\"b\",\"c\",\"d\",1,1\r\n");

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
    const std::string secondBefore = readFile(folder / "second.dom");
    ASSERT_EQ(run({"merge", path("first.dom"), path("second.dom")}).status, 0);
    EXPECT_EQ(plainOf("first.dom"), first + second);
    EXPECT_EQ(readFile(folder / "second.dom"), secondBefore);

    // A first list whose last record has no line end still gets whole records after it.
    makeList("open.dom", "\"q\",a,b,c,d,1,1");
    ASSERT_EQ(run({"merge", path("open.dom"), path("second.dom")}).status, 0);
    EXPECT_EQ(plainOf("open.dom"), "\"q\",a,b,c,d,1,1\r\n" + second);

    // Tails a reader passes over (blank lines, a comma after the level) would turn into empty
    // items once records follow them: the merged list must still read as both lists.
    for (const std::string& tail : {std::string("\r\n\r\n"), std::string(",\r\n")}) {
        makeList("tail.dom", "\"q\",a,b,c,d,1,15" + tail);
        ASSERT_EQ(run({"merge", path("tail.dom"), path("second.dom")}).status, 0) << tail;
        const auto checked = run({"check", path("tail.dom")});
        EXPECT_NE(checked.out.find("total: 4\n"), std::string::npos) << checked.out << checked.err;
    }
}

TEST_F(DomandeTool, AFailedWriteLeavesTheListAlone) {
    makeList("lista.dom", "\"q\",a,b,c,d,1,1\r\n\"q\",a,b,c,d,1,1\r\n");
    makeList("broken.dom", "\"unterminated");
    const std::string before = readFile(folder / "lista.dom");
    EXPECT_EQ(run({"merge", path("lista.dom"), path("broken.dom")}).status, 2);
    EXPECT_EQ(readFile(folder / "lista.dom"), before);

    writeFile(folder / "in.csv", std::string(kHeader) + "\nq,a,b,c,d,1,1\n");
    std::filesystem::create_directory(folder / "adir.dom");
    EXPECT_EQ(run({"import", path("in.csv"), path("adir.dom")}).status, 2);
    EXPECT_EQ(run({"import", path("in.csv"), path("missing/lista.dom")}).status, 2);
}

TEST_F(DomandeTool, CommandLineAndKeyProblemsAreExplained) {
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({"--help"}).status, 0);
    const auto version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("domande (Brivo) ", 0), 0u) << version.out;
    const auto help = run({"import", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: domande import FILE.csv LIST.dom"), std::string::npos);
    EXPECT_EQ(run({"frobnicate"}).status, 2);
    EXPECT_NE(run({"check"}).err.find("check takes 1 argument"), std::string::npos);

    writeFile(folder / "empty.ini", "[General]\nListCipherKey=\n");
    const auto noKey = run({"--config", path("empty.ini"), "check", path("x.dom")});
    EXPECT_EQ(noKey.status, 2);
    EXPECT_NE(noKey.err.find("ListCipherKey is empty"), std::string::npos);
}

} // namespace
