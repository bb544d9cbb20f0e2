// Build-time tool: turns one Markdown help document into a PDF with Qt's own writer.
// Usage: help_pdf_writer <input.md> <output.pdf> <title> [<picture folder>]
// Pictures (![caption](name.png)) are taken from the picture folder and scaled down to the
// text width; each page gets its number at the bottom. Runs offscreen; exits non-zero when the input or a picture cannot be read or the
// PDF not written, so a manual never goes out with a picture missing.

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <cstdio>
#include <vector>

namespace {

constexpr int kResolutionDpi = 300;
constexpr double kMarginMm = 20.0;
constexpr double kBodyPointSize = 10.5;
// The document is laid out in 96-dpi units, as on screen, and scaled to the writer's dots.
constexpr double kDocumentDpi = 96.0;
constexpr double kMmPerInch = 25.4;
constexpr double kFooterHeight = 28.0; // below each page's text: the page number

QSizeF textPageSize() {
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const double toUnits = kDocumentDpi / kMmPerInch;
    return {(a4.width() - 2 * kMarginMm) * toUnits, (a4.height() - 2 * kMarginMm) * toUnits - kFooterHeight};
}

struct Picture {
    int position = 0;
    int length = 0;
    QTextImageFormat format;
    double indent = 0; // of its paragraph, as in a list item
};

double indentOf(const QTextDocument& document, const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    double indent = format.leftMargin() + format.indent() * document.indentWidth();
    if (const QTextList* list = block.textList()) indent += list->format().indent() * document.indentWidth();
    return indent;
}

std::vector<Picture> picturesOf(const QTextDocument& document) {
    std::vector<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                pictures.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat(),
                                    indentOf(document, block)});
        }
    return pictures;
}

// Loads every picture the document names from the folder into the document, scaled down to
// the text width; false (with the name on stderr) when one cannot be read.
bool placePictures(QTextDocument& document, const QString& folder, double textWidth) {
    for (Picture& picture : picturesOf(document)) {
        const QString name = picture.format.name();
        const QImage image(folder + QLatin1Char('/') + name);
        if (image.isNull()) {
            std::fprintf(stderr, "cannot read the picture %s in %s\n", qPrintable(name), qPrintable(folder));
            return false;
        }
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        const double width = textWidth - picture.indent;
        const double scale = image.width() > width ? width / image.width() : 1.0;
        picture.format.setWidth(image.width() * scale);
        picture.format.setHeight(image.height() * scale);
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    return true;
}

bool isPictureBlock(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) return true;
    return false;
}

// A heading stays on the page of the text after it, and a picture on the page of its caption:
// where the layout parts them, the heading or picture starts a new page. A page break can
// part a pair before it that the round has passed (a heading just above a moved picture),
// so the document is checked again until nothing moves.
void keepPairsTogether(QTextDocument& document, double pageHeight) {
    constexpr int kMaxRounds = 20;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const auto pageOf = [pageHeight](double y) { return static_cast<int>(y / pageHeight); };
    for (int round = 0; round < kMaxRounds; ++round) {
        bool moved = false;
        for (QTextBlock block = document.begin(); block.isValid() && block.next().isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() == 0 && !isPictureBlock(block)) continue;
            const QRectF here = layout->blockBoundingRect(block);
            const QRectF next = layout->blockBoundingRect(block.next());
            if (pageOf(next.top() + 1) == pageOf(here.bottom() - 1) ||
                block.blockFormat().pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore))
                continue;
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            // The layout of the blocks below is not redone on its own after such a change.
            document.markContentsDirty(block.position(), document.characterCount() - block.position());
            moved = true;
        }
        if (!moved) break;
    }
}

// Pages the document itself rather than through QTextDocument::print, so that the margins are
// ours alone and the pictures go in without loss (print() would store them as JPEG, which
// blurs the window's small text). The writer finishes the file when it goes out of scope; an
// empty file means it failed.
bool writePdf(QTextDocument& document, const QString& path, const QString& title) {
    {
        QPdfWriter writer(path);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kestrune QS-310"));
        writer.setResolution(kResolutionDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        const QSizeF page = textPageSize();
        document.setPageSize(page);
        keepPairsTogether(document, page.height());
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        painter.setRenderHint(QPainter::LosslessImageRendering);
        const double scale = kResolutionDpi / kDocumentDpi;
        // In the document's units: a point size would be taken at the writer's resolution.
        QFont footer = document.defaultFont();
        footer.setPixelSize(qRound(kBodyPointSize * 0.9 * kDocumentDpi / 72.0));
        for (int i = 0; i < document.pageCount(); ++i) {
            if (i > 0) writer.newPage();
            painter.save();
            painter.scale(scale, scale);
            painter.setFont(footer);
            painter.drawText(QRectF(0, page.height(), page.width(), kFooterHeight), Qt::AlignRight | Qt::AlignBottom,
                             QString::number(i + 1));
            painter.translate(0, -i * page.height());
            document.drawContents(&painter, QRectF(0, i * page.height(), page.width(), page.height()));
            painter.restore();
        }
        painter.end();
    }
    return QFile(path).size() > 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <input.md> <output.pdf> <title> [<picture folder>]\n", argv[0]);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(kBodyPointSize);
    document.setDefaultFont(font);
    document.setMarkdown(QString::fromUtf8(input.readAll()));
    const QString folder = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral(".");
    if (!placePictures(document, folder, textPageSize().width() - 2 * document.documentMargin())) return 1;

    if (!writePdf(document, QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
