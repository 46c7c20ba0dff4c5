// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers

// Saved lists read back by real word processors: every file the window saves is converted by
// LibreOffice Writer (headless, private profile, all files in one run since each start costs a
// second or two) to flat ODT, and every paragraph's text, face, size, bold, italics, underline,
// strike-out, colour and pictures is compared with the list the window held; AbiWord must open
// every file too and read the same lines.
#include "Documents.h"
#include "TestFiles.h"
#include "platform/ErrorBox.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <QXmlStreamReader>
#include <optional>
#include <utility>
#include <vector>

using namespace quorvash;

namespace {

// One UTF-16 unit of text with the look it is drawn in. A picture is one U+FFFC unit, whose
// text attributes do not count.
struct TStyledUnit {
    // One UTF-16 unit, so a character beyond U+FFFF such as an emoji takes two of these, and both
    // halves must come back from the file.
    QChar unit;
    QString face;
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QString colour; // "#rrggbb", empty for the automatic colour
    // Compares all eight fields, the size as an exact double, so both readers must fill each field
    // by the same rules.
    bool operator==(const TStyledUnit&) const = default;
};

// Both readers add this same value for a picture, its other fields left at their defaults, so that
// the formatting around a picture cannot make two pictures differ.
TStyledUnit Picture() {
    TStyledUnit picture;
    picture.unit = QChar::ObjectReplacementCharacter;
    return picture;
}

// The common form that ListParagraphs and OdtParagraphs both produce, which lets the window's list
// and the converted file be compared unit by unit.
struct TParagraph {
    std::vector<TStyledUnit> units;
    QString face; // the paragraph's own, what an empty one is drawn with
    double points = 0;
    // Gives one QChar per unit, so two paragraphs with equal texts also have equally many units.
    [[nodiscard]] QString Text() const {
        QString text;
        for (const TStyledUnit& u : units) {
            text += u.unit;
        }
        return text;
    }
};

// QCOMPARE finds this by argument-dependent lookup, hence its place in the same namespace as
// TStyledUnit. The returned string is allocated and Qt Test frees it.
char* toString(const TStyledUnit& u) {
    return QTest::toString(QStringLiteral("'%1' %2 %3pt%4%5%6%7 %8")
                               .arg(u.unit)
                               .arg(u.face)
                               .arg(u.points)
                               .arg(u.bold ? " bold" : "")
                               .arg(u.italic ? " italic" : "")
                               .arg(u.underline ? " underline" : "")
                               .arg(u.strike ? " strike" : "")
                               .arg(u.colour));
}

// The list's lines as the window holds them: every block but the empty one after the last
// line break, where typing would go.
std::vector<TParagraph> ListParagraphs(const QTextDocument& doc) {
    std::vector<TParagraph> paragraphs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // A block's length counts its separator, so 1 means an empty block. "a" followed by a line
        // break is two blocks and gives one paragraph; a document with a single empty block keeps
        // it and gives one paragraph without units.
        if (!block.next().isValid() && block.length() <= 1 && doc.blockCount() > 1) {
            break;
        }
        TParagraph p;
        // Taken from the block and not from a fragment, since an empty line has no fragments to
        // ask.
        p.face = block.charFormat().fontFamilies().toStringList().value(0);
        p.points = block.charFormat().fontPointSize();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QBrush brush = format.foreground();
            // A colour counts when it was set and its brush paints. Black set outright becomes
            // "#000000", which is not the same as the empty string for the automatic colour.
            const bool coloured =
                format.hasProperty(QTextFormat::ForegroundBrush) && brush.style() != Qt::NoBrush;
            // Goes by character and not by fragment, as pictures of the same format may stand in
            // one fragment and each needs its own unit.
            for (const QChar c : it.fragment().text()) {
                if (format.isImageFormat()) {
                    p.units.push_back(Picture());
                    continue;
                }
                // A semicolon cannot stand in a face name in the file; it is left out.
                // The list draws every underline style as an underline (the lists saved here
                // hold no spelling checker's marks).
                p.units.push_back(
                    {c, format.fontFamilies().toStringList().value(0).remove(';'),
                     format.fontPointSize(), format.fontWeight() >= QFont::DemiBold,
                     format.fontItalic(), format.underlineStyle() != QTextCharFormat::NoUnderline,
                     format.fontStrikeOut(), coloured ? brush.color().name() : QString()});
            }
        }
        paragraphs.push_back(p);
    }
    return paragraphs;
}

// The paragraphs of a flat ODT file, each character with the face and size its automatic
// style gives it (style:font-name resolved through the style:font-face declarations).
std::vector<TParagraph> OdtParagraphs(const QString& path, QString* error,
                                      QList<QByteArray>* pictures) {
    // Reads the file in one forward pass, which works because a flat ODT file declares its fonts
    // and styles before its body. On failure the message goes to error, which is otherwise left as
    // it was; decoded pictures are added to the caller's list.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + path;
        return {};
    }
    // Each attribute as a style sets it; an unset one is inherited.
    struct TStyle {
        // The name of a font-face declaration, not yet the family; resolve looks that up when a
        // unit or paragraph is made.
        QString fontName;
        // Zero stands for "not set" here, just as an empty fontName does.
        double points = 0;
        // Optional, so that "set to off" differs from "not set": a span with normal weight inside
        // a bold paragraph has to switch bold off.
        std::optional<bool> bold, italic, underline, strike;
        // Three cases: no value inherits, an empty string is the automatic colour set on purpose,
        // and anything else is the colour itself.
        std::optional<QString> colour;
        // Lays a span's own settings over the inherited look. Whatever the span leaves unset keeps
        // its present value.
        void Over(const TStyle& own) {
            if (!own.fontName.isEmpty()) {
                fontName = own.fontName;
            }
            if (own.points > 0) {
                points = own.points;
            }
            // The explicit std::pair in the first entry settles the list's element type, which
            // lets the other entries be plain braces.
            for (auto [mine, theirs] : {std::pair{&bold, &own.bold},
                                        {&italic, &own.italic},
                                        {&underline, &own.underline},
                                        {&strike, &own.strike}}) {
                if (theirs->has_value()) {
                    *mine = *theirs;
                }
            }
            if (own.colour.has_value()) {
                colour = own.colour;
            }
        }
    };
    QHash<QString, QString> fontFamilies;
    // Keyed by style name. A style holds what its own text-properties say; its parent style is not
    // looked up.
    QHash<QString, TStyle> styles;
    std::vector<TParagraph> paragraphs;
    QXmlStreamReader xml(&file);
    QString currentStyle;
    // The paragraph's style lies at the bottom with the open spans above it, each already merged
    // with the ones below. Empty means that no paragraph is open, and text met then is dropped.
    QList<TStyle> spanStack;
    bool inBody = false;
    auto resolve = [&](const TStyle& s) {
        // A name without a declaration stands for the family itself.
        QString family = fontFamilies.value(s.fontName, s.fontName);
        // A family name with spaces may be written in quotes: 'Comic Sans MS' must lose them to
        // equal the name the list holds.
        if (family.size() >= 2 && family.startsWith('\'') && family.endsWith('\'')) {
            family = family.mid(1, family.size() - 2);
        }
        return family;
    };
    // Adds one unit in the look on top of the stack. What no style has set by now falls back to
    // off, or to the automatic colour.
    auto append = [&](QChar c) {
        if (paragraphs.empty() || spanStack.isEmpty()) {
            return;
        }
        const TStyle& s = spanStack.last();
        paragraphs.back().units.push_back({c, resolve(s), s.points, s.bold.value_or(false),
                                           s.italic.value_or(false), s.underline.value_or(false),
                                           s.strike.value_or(false), s.colour.value_or(QString())});
    };
    int inFrame = 0; // a picture's frame: its content is no text
    while (!xml.atEnd()) {
        xml.readNext();
        // The local name without its prefix, so text:p is "p" and style:style is "style". That is
        // why several tests below also ask whether the body has begun.
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (name == u"font-face") {
                fontFamilies.insert(a.value("style:name").toString(),
                                    a.value("svg:font-family").toString());
            } else if (name == u"style" && !inBody) {
                // Remembers whose text-properties come next. A default-style element has another
                // local name and leaves this empty, so its properties are passed over.
                currentStyle = a.value("style:name").toString();
            } else if (name == u"text-properties" && !currentStyle.isEmpty()) {
                TStyle& s = styles[currentStyle];
                if (a.hasAttribute("style:font-name")) {
                    s.fontName = a.value("style:font-name").toString();
                }
                if (a.hasAttribute("fo:font-size")) {
                    // Cuts the two letters of the unit: "13pt" becomes 13.
                    s.points = a.value("fo:font-size").toString().chopped(2).toDouble();
                }
                if (a.hasAttribute("fo:font-weight")) {
                    s.bold = a.value("fo:font-weight") == u"bold";
                }
                if (a.hasAttribute("fo:font-style")) {
                    s.italic = a.value("fo:font-style") == u"italic";
                }
                if (a.hasAttribute("style:text-underline-style")) {
                    s.underline = a.value("style:text-underline-style") != u"none";
                }
                if (a.hasAttribute("style:text-line-through-style")) {
                    s.strike = a.value("style:text-line-through-style") != u"none";
                }
                if (a.hasAttribute("fo:color")) {
                    // A colour given outright wins over the window-font flag. The flag alone
                    // stores a present but empty string, which makes Over replace a colour
                    // inherited from outside.
                    s.colour = a.value("fo:color").toString();
                } else if (a.value("style:use-window-font-color") == u"true") {
                    s.colour = QString();
                }
            } else if (name == u"body") {
                // From here on p, span and frame count. Paragraphs before the body, such as those
                // of a page header among the styles, are no part of the list.
                inBody = true;
            } else if (inBody && name == u"p") {
                // An unknown or absent style name gives a default TStyle: no face, size 0.
                const TStyle s = styles.value(a.value("text:style-name").toString());
                TParagraph p;
                p.face = resolve(s);
                p.points = s.points;
                paragraphs.push_back(p);
                // Starts the stack afresh, so no span of an earlier paragraph can reach into this
                // one.
                spanStack = {s};
            } else if (inBody && name == u"span") {
                TStyle s = spanStack.isEmpty() ? TStyle() : spanStack.last();
                // Starts from a copy of the enclosing look, so nested spans add up: italics inside
                // a bold span come out as both.
                s.Over(styles.value(a.value("text:style-name").toString()));
                spanStack.append(s);
            } else if (inBody && name == u"frame") {
                // Counts the depth, and the outermost frame alone adds a picture, so a frame
                // within a frame still makes one unit.
                if (inFrame++ == 0 && !paragraphs.empty()) {
                    paragraphs.back().units.push_back(Picture());
                }
            } else if (inBody && name == u"binary-data") {
                // Reads on to the element's end tag, so the loop never sees that end. Line breaks
                // inside the base64 text are skipped by the decoder.
                pictures->append(QByteArray::fromBase64(xml.readElementText().toLatin1()));
            } else if (inBody && name == u"s") {
                // ODF folds runs of spaces in plain text, so further ones are written as text:s
                // with a count, or without one for a single space. With text:c="2" two spaces are
                // added.
                const int count = a.hasAttribute("text:c") ? a.value("text:c").toInt() : 1;
                for (int i = 0; i < count; ++i) {
                    append(' ');
                }
            } else if (inBody && name == u"tab") {
                append('\t');
            } else if (inBody && name == u"line-break") {
                // U+2028 is also what a QTextDocument holds for a line break inside a paragraph,
                // so the two sides match.
                append(QChar::LineSeparator);
            } else if (inBody && name == u"h") {
                *error = "unexpected heading";
            }
        } else if (xml.isEndElement()) {
            if (name == u"style") {
                // Without this, text-properties of a later element that is not a style would be
                // added to the style just closed.
                currentStyle.clear();
            } else if (inBody && name == u"frame") {
                --inFrame;
            } else if (inBody && name == u"span" && spanStack.size() > 1) {
                // The size check keeps the paragraph's own style at the bottom until the paragraph
                // ends.
                spanStack.removeLast();
            } else if (inBody && name == u"p") {
                spanStack.clear();
            }
        } else if (xml.isCharacters() && inBody && !spanStack.isEmpty() && inFrame == 0) {
            // Inside a paragraph all text counts; between paragraphs there is none.
            for (const QChar c : xml.text()) {
                append(c);
            }
        }
    }
    // Malformed XML also makes atEnd true and so ends the loop; this is where it is told from a
    // proper end. The paragraphs read so far are returned all the same.
    if (xml.hasError()) {
        *error = xml.errorString();
    }
    return paragraphs;
}

// The picture the pasted text carries: a small leaf of our own, drawn here.
QImage Leaf() {
    // No alpha channel and few plain colours, so the picture can be compared pixel for pixel after
    // a lossless trip through the file.
    QImage leaf(8, 6, QImage::Format_RGB32);
    leaf.fill(QColor(0x30, 0x90, 0x40));
    for (int x = 1; x < 7; ++x) {
        leaf.setPixelColor(x, 3, QColor(0xe0, 0xf0, 0xd0));
    }
    return leaf;
}

// A copy of the list as it was at the moment of saving, because the same window is edited further
// for the next file.
struct TSaved {
    QString name;
    std::vector<TParagraph> list;
};

} // namespace

// The slow work is all in initTestCase: one window saves seven lists, then each word processor
// converts them in a single run. The tests afterwards just read the results, so they do not depend
// on each other's order.
class TestWordProcessor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void savedFileReadsBackAsTheList_data();
    void savedFileReadsBackAsTheList();
    void everyFileOpensInAbiWord_data();
    void everyFileOpensInAbiWord();
    void pastedPictureReadsBackAsThePicture();
    void emptyListReadsBackWithoutText();

private:
    // Kept out of the slots, as Qt Test would otherwise run it as a test.
    void Save(const QString& name, TfrmMain& window);

    // Holds the saved .rtf files, LibreOffice's profile, its results in "out", and the "abiword"
    // folder with copies and text files. It goes away with the test object.
    QTemporaryDir dir_;
    // The data rows refer to these by index, so the list must not change once initTestCase is
    // done.
    QList<TSaved> saved_;
    // What the error sink was given. Save requires it to be empty after each click.
    QStringList errors_;
};

void TestWordProcessor::Save(const QString& name, TfrmMain& window) {
    QString path = dir_.filePath(name + ".rtf");
    // The chooser stays with the window after this function returns, so it holds its own copy of
    // the path.
    window.SetSaveChooser([path] { return path; });
    QTest::mouseClick(window.findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    QCOMPARE(errors_, QStringList());
    // Read straight after the click and before any further edit, so the copy matches what was
    // written.
    saved_.append({name, ListParagraphs(*window.NameList()->document())});
}

void TestWordProcessor::initTestCase() {
    QVERIFY(dir_.isValid());
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // A missing word processor fails the run instead of skipping it, and Qt Test then runs none of
    // the tests.
    QVERIFY2(!soffice.isEmpty(), "LibreOffice Writer (libreoffice-writer-nogui) is not installed");
    // The sink keeps a pointer to this object, which is why cleanupTestCase takes it out again.
    platform::SetErrorSink([this](const QString& message) { errors_.append(message); });

    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* generate = window.findChild<QPushButton*>("BitBtn1");
    auto* script = window.findChild<QCheckBox*>("chkEspruar");

    // Saved before anything is generated; emptyListReadsBackWithoutText reads this one.
    Save("empty", window);
    QTest::mouseClick(generate, Qt::LeftButton);
    Save("batch-unticked", window);
    script->setChecked(true);
    QTest::mouseClick(generate, Qt::LeftButton);
    Save("batch-ticked", window);

    // The user edits the list: typed text with RTF's special characters at the start, a word
    // set in another face, pasted text in other scripts at the end.
    QTextEdit* list = window.NameList();
    list->setFocus();
    QTextCursor cursor = list->textCursor();
    cursor.movePosition(QTextCursor::Start);
    list->setTextCursor(cursor);
    QTest::keyClicks(list, "My {own} \\ list:\t");
    cursor = list->textCursor();
    // From the typed text in the first line to the start of the second, then selecting to its end:
    // the whole second line gets the new face and size.
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(test::LineFormat("Espruar", 15));
    // Drops the selection and goes to the end, so the insertion below replaces nothing. Its emoji
    // lie beyond U+FFFF and test surrogate pairs.
    cursor.movePosition(QTextCursor::End);
    list->setTextCursor(cursor);
    list->insertPlainText(QString::fromUtf8(
        "Ælfwine   née Þórr — 森の妖精 🧝‍♀️🐉 “quoted”"));
    Save("edited", window);

    // Random user text, every line in its own face and size.
    QRandomGenerator random(7331);
    list->clear();
    QList<test::TLine> lines;
    for (int i = 0; i < 40; ++i) {
        lines.append({test::RandomUserText(random, 30), i % 3 == 0 ? "Espruar" : "Comic Sans MS",
                      8 + i % 20});
    }
    test::AppendLines(*list->document(), lines);
    Save("random", window);

    // Text pasted from a web page: bold, italics, underline, strike-out, colour and a picture.
    list->clear();
    // Registered before the HTML goes in, under the very name its img tag uses. The tag shows the
    // picture at 16 by 12, twice its real size, but the file must keep the 8 by 6 pixels.
    list->document()->addResource(QTextDocument::ImageResource, QUrl("leaf.png"), Leaf());
    list->insertHtml(
        "<p style=\"font-family:'Comic Sans MS'; font-size:13pt\">Rua <b>bold</b> <i>italic</i> "
        "<u>under</u> <s>struck</s> <span style=\"color:#c03020\">red</span> "
        "<img src=\"leaf.png\" width=\"16\" height=\"12\"> end</p>"
        "<p style=\"font-family:'Espruar'; font-size:20pt\">Ilyn <b><i>both</i></b> "
        "<span style=\"color:#2040a0\"><u>blue</u></span> "
        "<span style=\"font-family:'Web;Face'\">web face</span></p>");
    Save("pasted", window);
    // The paste carried every attribute, so the comparison below covers each of them.
    bool bold = false, italic = false, underline = false, strike = false, colour = false,
         picture = false, oddFace = false;
    for (const TParagraph& p : saved_.last().list) {
        for (const TStyledUnit& u : p.units) {
            bold |= u.bold;
            italic |= u.italic;
            underline |= u.underline;
            strike |= u.strike;
            colour |= !u.colour.isEmpty();
            picture |= u.unit == QChar::ObjectReplacementCharacter;
            // The family 'Web;Face' in the HTML, after ListParagraphs has taken out the semicolon.
            oddFace |= u.face == QLatin1String("WebFace");
        }
    }
    // If the paste had lost an attribute, both sides would lack it and still compare equal; this
    // makes such a loss visible.
    QVERIFY(bold && italic && underline && strike && colour && picture && oddFace);

    // Every look the writer keeps, a word each: the weights on both sides of bold, each
    // underline style, italics, strike-out, colours (black too) and all at once.
    list->clear();
    QTextCursor formats(list->document());
    const QTextCharFormat plain = test::LineFormat("Comic Sans MS", 13);
    // Sets the first block's own format, which insertBlock does for the later ones.
    formats.setBlockCharFormat(plain);
    // Each word starts from a fresh copy of the plain format, so changes do not pile up from word
    // to word. The plain space after it keeps two looks from touching.
    const auto word = [&](const QString& text, const auto& change) {
        QTextCharFormat format = plain;
        change(format);
        formats.insertText(text, format);
        formats.insertText(QStringLiteral(" "), plain);
    };
    // The line lies between Medium and DemiBold: "w500" is expected back as not bold, "w600" as
    // bold.
    for (const QFont::Weight weight :
         {QFont::Thin, QFont::Light, QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold,
          QFont::ExtraBold, QFont::Black}) {
        word(QStringLiteral("w%1").arg(int{weight}),
             [weight](QTextCharFormat& f) { f.setFontWeight(weight); });
    }
    formats.insertBlock(QTextBlockFormat(), plain);
    for (const QTextCharFormat::UnderlineStyle style :
         {QTextCharFormat::SingleUnderline, QTextCharFormat::DashUnderline,
          QTextCharFormat::DotLine, QTextCharFormat::DashDotLine, QTextCharFormat::DashDotDotLine,
          QTextCharFormat::WaveUnderline}) {
        // The style itself is not compared: any underline but "none" in the converted file counts,
        // so a wave may come back as another kind.
        word(QStringLiteral("u%1").arg(int{style}),
             [style](QTextCharFormat& f) { f.setUnderlineStyle(style); });
    }
    formats.insertBlock(QTextBlockFormat(), plain);
    word(QStringLiteral("italic"), [](QTextCharFormat& f) { f.setFontItalic(true); });
    word(QStringLiteral("struck"), [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    word(QStringLiteral("teal"),
         [](QTextCharFormat& f) { f.setForeground(QColor(0x12, 0x80, 0xc0)); });
    // Must come back as "#000000" and not as the automatic colour, though both may look the same
    // on screen.
    word(QStringLiteral("black"), [](QTextCharFormat& f) { f.setForeground(Qt::black); });
    word(QStringLiteral("everything"), [](QTextCharFormat& f) {
        f.setFontWeight(QFont::DemiBold);
        f.setFontItalic(true);
        f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        f.setFontStrikeOut(true);
        f.setForeground(QColor(0xc0, 0x30, 0x20));
    });
    // Leaves an empty last block, which ListParagraphs leaves out, so this list counts three
    // paragraphs.
    formats.insertBlock(QTextBlockFormat(), plain);
    Save("formats", window);

    QStringList files;
    for (const TSaved& s : saved_) {
        files << dir_.filePath(s.name + ".rtf");
    }
    QProcess convert;
    // Merged, so that the message of a failed exit check below shows what was written to either
    // channel.
    convert.setProcessChannelMode(QProcess::MergedChannels);
    convert.start(soffice, QStringList{"--headless", "--norestore",
                                       "-env:UserInstallation=" +
                                           QUrl::fromLocalFile(dir_.filePath("profile")).toString(),
                                       "--convert-to", "fodt", "--outdir", dir_.filePath("out")} +
                               files);
    // Up to three minutes for all files together. It also fails if the program could not be
    // started.
    QVERIFY(convert.waitForFinished(180000));
    QVERIFY2(convert.exitCode() == 0, convert.readAll().constData());

    // AbiWord writes NAME.txt beside each NAME.rtf it could open.
    const QString abiword = QStandardPaths::findExecutable("abiword");
    QVERIFY2(!abiword.isEmpty(), "AbiWord (abiword) is not installed");
    // AbiWord gets copies in a folder of their own, so its text files land there and not among the
    // saved lists.
    QVERIFY(QDir(dir_.path()).mkdir("abiword"));
    QStringList copies;
    for (const QString& file : files) {
        copies << dir_.filePath("abiword/" + QFileInfo(file).fileName());
        QVERIFY(QFile::copy(file, copies.last()));
    }
    QProcess abi;
    abi.setProcessChannelMode(QProcess::MergedChannels);
    abi.start(abiword, QStringList{"--to=txt"} + copies);
    QVERIFY(abi.waitForFinished(180000));
    QVERIFY2(abi.exitCode() == 0, abi.readAll().constData());
}

void TestWordProcessor::cleanupTestCase() {
    platform::SetErrorSink({});
}

void TestWordProcessor::savedFileReadsBackAsTheList_data() {
    // Rows carry an index and not the list itself, so TSaved needs no registration as a meta type.
    QTest::addColumn<int>("index");
    for (int i = 0; i < saved_.size(); ++i) {
        // The empty list has a test of its own, which checks for a single paragraph without text.
        if (saved_[i].name != "empty") {
            QTest::addRow("%s", qPrintable(saved_[i].name)) << i;
        }
    }
}

void TestWordProcessor::savedFileReadsBackAsTheList() {
    QFETCH(int, index);
    const TSaved& saved = saved_[index];
    QString error;
    QList<QByteArray> pictures;
    const std::vector<TParagraph> read =
        OdtParagraphs(dir_.filePath("out/" + saved.name + ".fodt"), &error, &pictures);
    // A file LibreOffice did not convert shows up here as "cannot open", even if its exit code was
    // 0.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Must hold before the loop, which uses one index for both lists.
    QCOMPARE(read.size(), saved.list.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const TParagraph& want = saved.list[i];
        const TParagraph& got = read[i];
        // Compared first because a differing text is easier to read in a failure than a single
        // unit, and because equal texts make got.units[u] below a valid index.
        QCOMPARE(got.Text(), want.Text());
        if (want.units.empty()) {
            // The word processor draws a final empty line in its own defaults.
            if (i + 1 < read.size()) {
                // An empty line has no units to compare, so its look is checked through the
                // paragraph's own face and size.
                QCOMPARE(got.face, want.face);
                QCOMPARE(got.points, want.points);
            }
            continue;
        }
        for (std::size_t u = 0; u < want.units.size(); ++u) {
            QCOMPARE(got.units[u], want.units[u]);
        }
    }
}

void TestWordProcessor::everyFileOpensInAbiWord_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < saved_.size(); ++i) {
        QTest::addRow("%s", qPrintable(saved_[i].name)) << i;
    }
}

// AbiWord reads every file with the list's lines (its text output has no pictures and no
// trailing empty lines).
void TestWordProcessor::everyFileOpensInAbiWord() {
    QFETCH(int, index);
    const TSaved& saved = saved_[index];
    const std::optional<QStringList> got =
        TextFileLines(dir_.filePath("abiword/" + saved.name + ".txt"));
    QVERIFY2(got.has_value(), "AbiWord could not open the file");
    QStringList want;
    for (const TParagraph& p : saved.list) {
        // Taking the picture out leaves the spaces on both sides of it, so "red", picture, "end"
        // is expected with two spaces in between.
        want << p.Text().remove(QChar::ObjectReplacementCharacter);
    }
    QCOMPARE(*got, WithoutEmptyEnd(want));
}

void TestWordProcessor::pastedPictureReadsBackAsThePicture() {
    QString error;
    QList<QByteArray> pictures;
    OdtParagraphs(dir_.filePath("out/pasted.fodt"), &error, &pictures);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(pictures.size(), 1);
    // The decoder may choose another pixel format, and images of different formats do not compare
    // equal, hence the conversion to Leaf's format.
    QCOMPARE(QImage::fromData(pictures[0]).convertToFormat(QImage::Format_RGB32), Leaf());
}

void TestWordProcessor::emptyListReadsBackWithoutText() {
    QString error;
    QList<QByteArray> pictures;
    const std::vector<TParagraph> read =
        OdtParagraphs(dir_.filePath("out/empty.fodt"), &error, &pictures);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // One empty paragraph and not none, the same as ListParagraphs gives for a document with a
    // single empty block.
    QCOMPARE(read.size(), std::size_t{1});
    QVERIFY(read[0].units.empty());
}

QTEST_MAIN(TestWordProcessor)
#include "tst_wordprocessor.moc"
