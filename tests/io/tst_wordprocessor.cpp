// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers

// Saved lists read back by a real word processor: every file the window saves is converted by
// LibreOffice Writer (headless, private profile, all files in one run since each start costs a
// second or two) to flat ODT, and every paragraph's text, face and size is compared with the
// list the window held.
#include "Documents.h"
#include "ErrorBox.h"
#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <QXmlStreamReader>
#include <vector>

using namespace quorvash;

namespace {

// One UTF-16 unit of text with the face and size it is drawn in.
struct TStyledUnit {
    QChar unit;
    QString face;
    double points = 0;
    // Sizes are compared as exact doubles, with no tolerance, so a rounded size in the file fails
    // the comparison.
    bool operator==(const TStyledUnit&) const = default;
};

// ListParagraphs fills this from the window and OdtParagraphs from the converted file, so the two
// sides can be compared index by index.
struct TParagraph {
    std::vector<TStyledUnit> units;
    QString face; // the paragraph's own, what an empty one is drawn with
    double points = 0;
    [[nodiscard]] QString Text() const {
        QString text;
        for (const TStyledUnit& u : units) {
            text += u.unit;
        }
        return text;
    }
};

// QCOMPARE finds this overload through the argument's namespace and prints a mismatch with it, for
// example 'A' Espruar 15pt. QTest::toString allocates the string and the caller frees it.
char* toString(const TStyledUnit& u) {
    return QTest::toString(QStringLiteral("'%1' %2 %3pt").arg(u.unit).arg(u.face).arg(u.points));
}

// The list as the window holds it.
std::vector<TParagraph> ListParagraphs(const QTextDocument& doc) {
    std::vector<TParagraph> paragraphs;
    // An empty block still gives a paragraph, one without units, so indexes here match the
    // document's block numbers.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        TParagraph p;
        // An empty block has no fragments to take a look from, so the block's own character format
        // is kept too. With no family set, value(0) gives an empty string.
        p.face = block.charFormat().fontFamilies().toStringList().value(0);
        p.points = block.charFormat().fontPointSize();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A character outside the basic plane, such as an emoji, counts as two units here and
            // in OdtParagraphs alike.
            for (const QChar c : it.fragment().text()) {
                p.units.push_back(
                    {c, format.fontFamilies().toStringList().value(0), format.fontPointSize()});
            }
        }
        paragraphs.push_back(p);
    }
    return paragraphs;
}

// The paragraphs of a flat ODT file, each character with the face and size its automatic
// style gives it (style:font-name resolved through the style:font-face declarations).
std::vector<TParagraph> OdtParagraphs(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + path;
        return {};
    }
    // What one named style sets itself. An empty fontName or a size of 0 means the style leaves
    // that to its surroundings.
    struct TStyle {
        QString fontName;
        double points = 0;
    };
    QHash<QString, QString> fontFamilies;
    QHash<QString, TStyle> styles;
    std::vector<TParagraph> paragraphs;
    QXmlStreamReader xml(&file);
    // Holds a name only between the start and end of a style element, so text-properties found
    // elsewhere, as in a default style, are ignored.
    QString currentStyle;
    // The last entry is the look of the text being read, the first is the paragraph's own. The
    // stack is empty outside a paragraph.
    QList<TStyle> spanStack;
    bool inBody = false;
    // A font name without a declaration stands for itself. Family names with spaces come in
    // quotes, so 'Comic Sans MS' loses its first and last character; the length check keeps a lone
    // quote from counting as both.
    auto resolve = [&](const TStyle& s) {
        QString family = fontFamilies.value(s.fontName, s.fontName);
        if (family.size() >= 2 && family.startsWith('\'') && family.endsWith('\'')) {
            family = family.mid(1, family.size() - 2);
        }
        return family;
    };
    auto append = [&](QChar c) {
        if (paragraphs.empty() || spanStack.isEmpty()) {
            return;
        }
        const TStyle& s = spanStack.last();
        paragraphs.back().units.push_back({c, resolve(s), s.points});
    };
    while (!xml.atEnd()) {
        xml.readNext();
        // This is the local name without its prefix, while attributes below are looked up with
        // theirs.
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (name == u"font-face") {
                fontFamilies.insert(a.value("style:name").toString(),
                                    a.value("svg:font-family").toString());
            } else if (name == u"style" && !inBody) {
                currentStyle = a.value("style:name").toString();
            } else if (name == u"text-properties" && !currentStyle.isEmpty()) {
                TStyle& s = styles[currentStyle];
                if (a.hasAttribute("style:font-name")) {
                    s.fontName = a.value("style:font-name").toString();
                }
                if (a.hasAttribute("fo:font-size")) {
                    // Cuts the two-letter unit before converting, so "15pt" gives 15.
                    s.points = a.value("fo:font-size").toString().chopped(2).toDouble();
                }
            } else if (name == u"body") {
                inBody = true;
            } else if (inBody && name == u"p") {
                const TStyle s = styles.value(a.value("text:style-name").toString());
                TParagraph p;
                p.face = resolve(s);
                p.points = s.points;
                paragraphs.push_back(p);
                // Starting the stack afresh with the paragraph's style lets spans inherit from it.
                spanStack = {s};
            } else if (inBody && name == u"span") {
                // A span starts as a copy of what encloses it and replaces only what its style
                // sets: a span with just 15pt inside Comic Sans MS 8pt text gives Comic Sans MS
                // 15pt.
                TStyle s = spanStack.isEmpty() ? TStyle() : spanStack.last();
                const TStyle own = styles.value(a.value("text:style-name").toString());
                if (!own.fontName.isEmpty()) {
                    s.fontName = own.fontName;
                }
                if (own.points > 0) {
                    s.points = own.points;
                }
                spanStack.append(s);
            } else if (inBody && name == u"s") {
                // ODF collapses runs of blanks, so further spaces are written as an element with a
                // count. Three spaces can arrive as one plain space and a count of 2; a missing
                // count means one.
                const int count = a.hasAttribute("text:c") ? a.value("text:c").toInt() : 1;
                for (int i = 0; i < count; ++i) {
                    append(' ');
                }
            } else if (inBody && name == u"tab") {
                append('\t');
            } else if (inBody && name == u"line-break") {
                // QTextDocument holds a line break inside a block as this same character, so both
                // sides agree.
                append(QChar::LineSeparator);
            } else if (inBody && name == u"h") {
                *error = "unexpected heading";
            }
        } else if (xml.isEndElement()) {
            if (name == u"style") {
                currentStyle.clear();
            } else if (inBody && name == u"span" && spanStack.size() > 1) {
                // The size check keeps the paragraph's own entry in place until the paragraph
                // ends.
                spanStack.removeLast();
            } else if (inBody && name == u"p") {
                // With the stack empty, the white space between paragraphs in the XML is not taken
                // for text.
                spanStack.clear();
            }
        } else if (xml.isCharacters() && inBody && !spanStack.isEmpty()) {
            // Inside a paragraph all text counts; between paragraphs there is none.
            for (const QChar c : xml.text()) {
                append(c);
            }
        }
    }
    // Malformed or cut-off XML ends the loop early. The paragraphs read so far are still returned,
    // so callers must look at the error first.
    if (xml.hasError()) {
        *error = xml.errorString();
    }
    return paragraphs;
}

// The list is copied at the moment of saving, because the window is edited further and is gone
// before the tests run.
struct TSaved {
    QString name;
    std::vector<TParagraph> list;
};

} // namespace

// initTestCase does all the saving and the one conversion; the test functions only read the
// results. Qt Test skips them if initTestCase fails.
class TestWordProcessor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void savedFileReadsBackAsTheList_data();
    void savedFileReadsBackAsTheList();
    void emptyListReadsBackWithoutText();

private:
    void Save(const QString& name, TfrmMain& window);

    // Holds the saved files, the LibreOffice profile and the converted files in "out", and removes
    // them all when the test object is destroyed.
    QTemporaryDir dir_;
    QList<TSaved> saved_;
    QStringList errors_;
};

void TestWordProcessor::Save(const QString& name, TfrmMain& window) {
    QString path = dir_.filePath(name + ".rtf");
    // The path is captured by value because the window keeps the chooser after Save has returned.
    window.SetSaveChooser([path] { return path; });
    QTest::mouseClick(window.findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    // On a reported error this returns before the list is recorded.
    QCOMPARE(errors_, QStringList());
    saved_.append({name, ListParagraphs(*window.NameList()->document())});
}

void TestWordProcessor::initTestCase() {
    QVERIFY(dir_.isValid());
    const QString soffice = QStandardPaths::findExecutable("soffice");
    QVERIFY2(!soffice.isEmpty(), "LibreOffice Writer (libreoffice-writer-nogui) is not installed");
    platform::SetErrorSink([this](const QString& message) { errors_.append(message); });

    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* generate = window.findChild<QPushButton*>("BitBtn1");
    auto* script = window.findChild<QCheckBox*>("chkEspruar");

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
    // textCursor returns a copy, so moving it has no effect on the widget until setTextCursor
    // hands it back.
    QTextCursor cursor = list->textCursor();
    cursor.movePosition(QTextCursor::Start);
    list->setTextCursor(cursor);
    QTest::keyClicks(list, "My {own} \\ list:\t");
    cursor = list->textCursor();
    cursor.movePosition(QTextCursor::NextBlock);
    // Selects the whole second line, from its start to its end. The format merge then acts on the
    // document directly, without setTextCursor.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(test::LineFormat("Espruar", 15));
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

    QStringList files;
    for (const TSaved& s : saved_) {
        files << dir_.filePath(s.name + ".rtf");
    }
    QProcess convert;
    // Error output joins normal output, so the failure message below shows both.
    convert.setProcessChannelMode(QProcess::MergedChannels);
    convert.start(soffice, QStringList{"--headless", "--norestore",
                                       "-env:UserInstallation=" +
                                           QUrl::fromLocalFile(dir_.filePath("profile")).toString(),
                                       "--convert-to", "fodt", "--outdir", dir_.filePath("out")} +
                               files);
    // Allows three minutes for all files together, and also fails if the program did not start.
    QVERIFY(convert.waitForFinished(180000));
    QVERIFY2(convert.exitCode() == 0, convert.readAll().constData());
}

void TestWordProcessor::cleanupTestCase() {
    // The sink holds a pointer to this object, so it is replaced before the object goes away.
    platform::SetErrorSink({});
}

void TestWordProcessor::savedFileReadsBackAsTheList_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < saved_.size(); ++i) {
        // The empty list has its own test, which does not compare face or size.
        if (saved_[i].name != "empty") {
            QTest::addRow("%s", qPrintable(saved_[i].name)) << i;
        }
    }
}

void TestWordProcessor::savedFileReadsBackAsTheList() {
    QFETCH(int, index);
    const TSaved& saved = saved_[index];
    QString error;
    const std::vector<TParagraph> read =
        OdtParagraphs(dir_.filePath("out/" + saved.name + ".fodt"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The loop indexes both lists with one counter, so their lengths must agree first.
    QCOMPARE(read.size(), saved.list.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const TParagraph& want = saved.list[i];
        const TParagraph& got = read[i];
        // Equal text also means equal numbers of units, which keeps the unit loop below within
        // bounds.
        QCOMPARE(got.Text(), want.Text());
        if (want.units.empty()) {
            // The word processor draws a final empty line in its own defaults.
            if (i + 1 < read.size()) {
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

void TestWordProcessor::emptyListReadsBackWithoutText() {
    QString error;
    const std::vector<TParagraph> read = OdtParagraphs(dir_.filePath("out/empty.fodt"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // An empty document still has one paragraph, just as an empty QTextDocument has one block.
    QCOMPARE(read.size(), std::size_t{1});
    QVERIFY(read[0].units.empty());
}

// Provides main with a QApplication, which the widgets need. The moc include below carries the
// meta-object code of the class declared in this source file.
QTEST_MAIN(TestWordProcessor)
#include "tst_wordprocessor.moc"
