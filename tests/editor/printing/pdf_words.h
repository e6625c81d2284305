#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <vector>

// What poppler reads back from a printed PDF: every word with its box, in millimetres from the
// top-left corner of its page (`yMin` is the top of the line), the page count, and pages as
// pictures.
namespace pdftext {

inline constexpr double kPointsPerMm = 72.0 / 25.4;
// How near a printed position must be to where the layout puts it, mm.
inline constexpr double kTolerance = 0.5;

struct Word {
    int page = 0; // from 0
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text; // NFKC, so that a ligature reads as its letters
};

struct Document {
    int pages = 0;
    std::vector<Word> words;

    std::vector<Word> onPage(int page) const {
        std::vector<Word> found;
        for (const Word& word : words) {
            if (word.page == page) {
                found.push_back(word);
            }
        }
        return found;
    }
    // The first word with this text, or a word with an empty text.
    Word find(const QString& text, int page = -1) const {
        for (const Word& word : words) {
            if (word.text == text && (page < 0 || word.page == page)) {
                return word;
            }
        }
        return {};
    }
    // The words of one printed line, found by its first word, joined by spaces.
    QString lineStartingWith(const QString& first, int page = -1) const {
        const Word start = find(first, page);
        QStringList line;
        for (const Word& word : words) {
            if (word.page == start.page && qAbs(word.yMin - start.yMin) < 0.1 &&
                word.xMin >= start.xMin - 0.01) {
                line << word.text;
            }
        }
        return line.join(QLatin1Char(' '));
    }
};

// Reads `pdf` with pdftotext -bbox; no pages when the file is not a PDF.
inline Document read(const QString& pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    tool.waitForFinished(60000);
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    Document document;
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" )re"
                       R"re(yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++document.pages;
            continue;
        }
        QString text = match.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        document.words.push_back({document.pages - 1, match.captured(1).toDouble() / kPointsPerMm,
                                  match.captured(2).toDouble() / kPointsPerMm,
                                  match.captured(3).toDouble() / kPointsPerMm,
                                  match.captured(4).toDouble() / kPointsPerMm,
                                  text.normalized(QString::NormalizationForm_KC)});
    }
    return document;
}

// Page `page` (from 0) of `pdf` as a picture at 10 dots to the millimetre.
inline QImage renderPage(const QString& pdf, int page = 0) {
    const QString prefix = pdf + QStringLiteral(".page");
    const QString number = QString::number(page + 1);
    QProcess tool;
    tool.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-f"), number,
                QStringLiteral("-l"), number, QStringLiteral("-singlefile"),
                QStringLiteral("-gray"), QStringLiteral("-png"), pdf, prefix});
    tool.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".png"));
}

// Whether anything is printed at a point, in millimetres from the top-left corner.
inline bool inkAt(const QImage& page, double xMm, double yMm) {
    const QPoint dot(static_cast<int>(xMm * 10), static_cast<int>(yMm * 10));
    return page.valid(dot) && qGray(page.pixel(dot)) < 230;
}

// The box around everything printed within `area` (mm) darker than `lightest`, in millimetres.
inline QRectF inkBox(const QImage& page, const QRectF& area, int lightest = 128) {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = static_cast<int>(area.top() * 10); y < static_cast<int>(area.bottom() * 10); ++y) {
        for (int x = static_cast<int>(area.left() * 10); x < static_cast<int>(area.right() * 10);
             ++x) {
            if (page.valid(x, y) && qGray(page.pixel(x, y)) < lightest) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    return QRectF(QPointF(left / 10.0, top / 10.0), QPointF(right / 10.0, bottom / 10.0));
}

} // namespace pdftext
