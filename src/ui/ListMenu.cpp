// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/ListMenu.h"

#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/PlainSpelling.h"
#include "generator/ReplayCommand.h"
#include "generator/SetFiles.h"
#include "generator/SpokenNames.h"
#include "platform/ErrorBox.h"
#include "platform/Errors.h"
#include "ui/HandoutEntries.h"
#include "ui/UsedNames.h"
#include "ui/WindowSets.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <array>
#include <map>

namespace quorvash::ui {

namespace {

// What a generated name's lines carry as their marks (TNameList::SetLineMark). Every line of a
// name holds all of it; the gap line too, so a new name can take its place while it is still
// empty.
enum TMark : int {
    kMarkName = QTextFormat::UserProperty + 1, // the name's own number
    kMarkLine,                                 // TNameLine
    kMarkSeed,        // the batch's clock value, absent for a name no command prints
    kMarkSet,         // the --set argument of the batch's set (its bytes), "" for the built-in set
    kMarkStartHeight, // the height in pixels the name's lines started from
    kMarkPattern,     // 1 .. 4
    kMarkFirstName,   // the first element's spelling and meaning, which New Ending keeps
    kMarkFirstMeaning,
    kMarkText, // the line's text as it was made
    // TNameKind and the TGender the given name was drawn for, as kind + 4 * gender; absent
    // for a given name for any gender.
    kMarkOptions,
    // A name with a house: the given name's texts, which New House Name keeps, and the
    // house's, which New Ending keeps, in TPart order. One property, as a line's mark is
    // copied for each line.
    kMarkParts,
    // Where the name's pronunciation comes from: a std::shared_ptr<const TSpokenNames>, and the
    // name's index among its names (absent for 0); and whether its respelling line is shown.
    kMarkSpoken,
    kMarkSpokenIndex,
    kMarkShowSay,
    kMarkPlain, // the name and script lines show the plain spelling
    // The batch's options beside kind and gender (BatchOptions.h) as count, the used-names
    // file's path (bytes) and no repeated parts; absent for the batch of five.
    kMarkBatch,
};

enum TPart : qsizetype { kGivenName, kGivenMeaning, kGivenScript, kHouse, kHouseMeaning, kGloss };

// Why the Gender submenu is greyed.
constexpr const char* kNoGenderTags = "This set has no feminine or masculine names";

// One entry of a submenu of exclusive choices: its text, id and the value it chooses.
template <class Value> struct TChoice {
    const char* text;
    const char* id;
    Value value;
};

// Greys `entry` with its reason where pointer, status bar and screen reader look for it; the
// menu must show tooltips.
void GreyWithReason(QAction& entry, const QString& reason) {
    entry.setEnabled(false);
    entry.setToolTip(reason);
    entry.setStatusTip(reason);
    entry.setWhatsThis(reason);
}

TNameOptions OptionsOf(const QTextBlockFormat& mark) {
    const int options = mark.intProperty(kMarkOptions);
    return {static_cast<TNameKind>(options % 4), static_cast<TGender>(options / 4)};
}

TBatchOptions BatchOf(const QTextBlockFormat& mark) {
    TBatchOptions batch;
    if (const QVariantList kept = mark.property(kMarkBatch).toList(); kept.size() == 3) {
        batch.Count = kept[0].toUInt();
        batch.UsedNames = kept[1].toByteArray().toStdString();
        batch.NoRepeatedParts = kept[2].toBool();
    }
    return batch;
}

std::shared_ptr<const TSpokenNames> SpokenOf(const QTextBlockFormat& mark) {
    return mark.property(kMarkSpoken).value<std::shared_ptr<const TSpokenNames>>();
}

// The says of a marked name, drawn again if need be; none where it is not said.
std::optional<TNameSays> SaysOf(const QTextBlockFormat& mark) {
    const auto spoken = SpokenOf(mark);
    const TNameSays* says =
        spoken ? spoken->Says(mark.property(kMarkSpokenIndex).toULongLong()) : nullptr;
    return says != nullptr ? std::optional(*says) : std::nullopt;
}

// The set entry to tick: the window's set file; for the built-in set, the listed set of its
// name when that holds exactly the built-in rows.
bool IsCurrent(const TSetInfo& info) {
    if (const TWindowSet& current = WindowSet(); !current.Path.empty()) {
        return SameFile(info.Path, current.Path);
    }
    return CurrentSetIsBuiltIn() && info.Name == BuiltInSet().Name && info.Problem.empty() &&
           info.BuiltInRows;
}

// Characters that steer the direction of the text after them: the embeddings, overrides and
// isolates, and the marks.
bool IsDirectionControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// A name as one line of the used-names file holds it (without its line break), as
// `quorvash-names --exclude` reads it back: a tab would end its first field there and two
// spaces its name, and a line break would start another line. Controls (an escape that would
// drive the terminal showing the file) and direction controls are left out.
QString UsedName(const QString& name) {
    QString kept;
    kept.reserve(name.size());
    for (const char32_t c : name.toUcs4()) {
        if (QChar::isSpace(c)) {
            kept += QLatin1Char(' ');
        } else if (QChar::category(c) != QChar::Other_Control && !IsDirectionControl(c)) {
            kept += QString::fromUcs4(&c, 1);
        }
    }
    return kept.simplified();
}

// The longest title the Name Set submenu shows, in characters as the user sees them.
constexpr qsizetype kMaxMenuTitle = 60;

// A set's title as a menu entry shows it: plain text (an & is no mnemonic, a tab no
// shortcut), without controls, at most kMaxMenuTitle characters ("…" ending a longer one), and
// isolated, when it holds right-to-left text, so that its direction stays its own.
QString MenuTitle(const std::string& title) {
    QString plain;
    bool rightToLeft = false;
    for (const char32_t c : QString::fromStdString(title).toUcs4()) {
        if (QChar::isSpace(c)) {
            plain += QLatin1Char(' ');
            continue;
        }
        if (QChar::category(c) == QChar::Other_Control || IsDirectionControl(c)) {
            continue;
        }
        const QChar::Direction direction = QChar::direction(c);
        rightToLeft = rightToLeft || direction == QChar::DirR || direction == QChar::DirAL;
        plain += QString::fromUcs4(&c, 1);
    }
    plain = plain.simplified();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, plain);
    qsizetype count = 0;
    qsizetype cut = 0; // the end of the last character kept when the title is cut
    while (graphemes.toNextBoundary() >= 0) {
        if (++count == kMaxMenuTitle - 1) {
            cut = graphemes.position();
        } else if (count > kMaxMenuTitle) {
            plain = plain.left(cut) + QStringLiteral("…");
            break;
        }
    }
    plain.replace(QLatin1Char('&'), QLatin1String("&&"));
    return rightToLeft ? QChar(0x2068) + plain + QChar(0x2069) : plain;
}

// Open Set File…'s dialog: the set files' two kinds, or any file.
QString ChooseSetFile(QWidget& window) {
    QFileDialog dialog(&window);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(QStringLiteral("OpenSetDialog"));
    dialog.setWindowTitle(QStringLiteral("Open Set File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Name Sets (*.tsv *.json *.csv)"), QStringLiteral("All Files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

// How much of the text a line was made with it still shows: all of it where it holds it whole,
// else its beginning and ending that are left.
qsizetype Kept(const QString& shown, const QString& made) {
    if (shown.contains(made)) {
        return made.size();
    }
    const qsizetype most = std::min(shown.size(), made.size());
    qsizetype begin = 0;
    while (begin < most && shown[begin] == made[begin]) {
        ++begin;
    }
    qsizetype end = 0;
    while (end < most - begin && shown[shown.size() - 1 - end] == made[made.size() - 1 - end]) {
        ++end;
    }
    return begin + end;
}

// A line's own mark: the newest whose text the line still shows (an Undo of New Name Here
// brings the old text and so the old mark back), else the newest of those whose text it keeps
// most of (edited after such an Undo, it is still the old name's).
std::optional<QTextBlockFormat> OwnMark(const QTextBlock& line) {
    const std::vector<QTextBlockFormat>* marks = document::TNameList::LineMarks(line);
    if (marks == nullptr || marks->empty()) {
        return std::nullopt;
    }
    const QString text = line.text();
    const auto shown = std::find_if(marks->rbegin(), marks->rend(), [&](const auto& mark) {
        return mark.stringProperty(kMarkText) == text;
    });
    if (shown != marks->rend()) {
        return *shown;
    }
    auto best = marks->rbegin();
    qsizetype most = Kept(text, best->stringProperty(kMarkText));
    for (auto mark = std::next(best); mark != marks->rend(); ++mark) {
        if (const qsizetype kept = Kept(text, mark->stringProperty(kMarkText)); kept > most) {
            best = mark;
            most = kept;
        }
    }
    return *best;
}

// The mark of the name line a block shows. A line split by the user keeps its mark on the
// first part; when the text it was made with went on to the second (Enter at its start), the
// mark goes with the text.
std::optional<QTextBlockFormat> MarkOf(const QTextBlock& block) {
    const auto movedOn = [](const QTextBlock& from, const std::optional<QTextBlockFormat>& mark) {
        const QString made = mark->stringProperty(kMarkText);
        const QTextBlock next = from.next();
        return from.text() != made && !made.isEmpty() && next.isValid() &&
               document::TNameList::LineMarks(next) == nullptr && next.text() == made;
    };
    if (const auto own = OwnMark(block)) {
        return movedOn(block, own) ? std::nullopt : own;
    }
    if (const QTextBlock previous = block.previous(); previous.isValid()) {
        if (auto before = OwnMark(previous); before && movedOn(previous, before)) {
            return before;
        }
    }
    return std::nullopt;
}

} // namespace

QString NameLineText(const TNameEntry& entry, TNameLine line) {
    switch (line) {
    case TNameLine::Name:
        return QString::fromStdString(ShownName(entry));
    case TNameLine::Script:
        return QString::fromStdString(ShownScript(entry));
    case TNameLine::Meaning:
        if (entry.Kind == TNameKind::Given) {
            return QString::fromStdString(entry.MeaningText);
        }
        return QString::fromStdString(ShownMeaning(entry) + " \u00b7 House " + entry.GlossText);
    case TNameLine::Gap:
    case TNameLine::Say: // the respelling is the mark's (TListMenu::RespellingLine)
        break;
    }
    return {};
}

std::optional<TLineMark> LineMarkOf(const QTextBlock& line) {
    const std::optional<QTextBlockFormat> mark = MarkOf(line);
    if (!mark) {
        return std::nullopt;
    }
    return TLineMark{mark->property(kMarkName).toULongLong(),
                     static_cast<TNameLine>(mark->intProperty(kMarkLine))};
}

TListMenu::TListMenu(QWidget& window, QTextEdit& edit, document::TNameList& list, Append append)
    : window_(window), edit_(edit), list_(list), append_(std::move(append)) {
    SetSetChooser({});
    list_.SetMenuEntries([this](QMenu& menu, const QTextCursor& at) { AddEntries(menu, at); });
    used_ = std::make_unique<TUsedNames>(window_, edit_, &UsedNamesFile,
                                         [this] { return ShownNames(); });
}

TListMenu::~TListMenu() = default;

QString TListMenu::UsedNamesFile() {
    return QFile::decodeName(QByteArray::fromStdString(DataHome())) +
           QStringLiteral("/quorvash/used.txt");
}

QString TListMenu::NoSpeechProgram() {
    return QStringLiteral("Needs the espeak-ng program (Debian package espeak-ng)");
}

void TListMenu::StartBatch(const TBatchOptions& batch) {
    used_->Refresh();
    batch_ = batch;
    batchSet_ = SharedCurrentSet();
    batchOptions_ = WindowOptions();
    batchShows_ = showSay_;
    batchPlain_ = plain_;
}

std::shared_ptr<const TSayDraws>
TListMenu::SayDrawsFor(const std::shared_ptr<const TElementSet>& set, TNameOptions options) {
    if (!sayDraws_ || !sayDraws_->Of(set.get(), options)) {
        sayDraws_ = std::make_shared<const TSayDraws>(set, options);
    }
    return sayDraws_;
}

void TListMenu::SetSetChooser(SetChooser chooser) {
    if (!chooser) {
        chooser = [this] { return ChooseSetFile(window_); };
    }
    chooser_ = std::move(chooser);
}

void TListMenu::MarkName(const TNameEntry& entry, const TFirstElement& first, std::uint32_t seed,
                         std::uint32_t before) {
    MarkNew(entry, first, list_.Height(), seed);
    if (batchPlain_) {
        mark_.setProperty(kMarkPlain, true);
    }
    if (!batchSet_) {
        return;
    }
    // The name's draws again from where they began (names a skip drew past lie between two
    // names of a batch); made now only for a name that shows its respelling.
    MarkSpoken(batchShows_ ? std::make_shared<const TSpokenNames>(
                                 SayDrawsFor(batchSet_, batchOptions_), before)
                           : std::make_shared<const TSpokenNames>(batchSet_, batchOptions_, before),
               0, batchShows_);
}

void TListMenu::MarkSpoken(const std::shared_ptr<const TSpokenNames>& spoken, std::size_t index,
                           bool shown) {
    mark_.setProperty(kMarkSpoken, QVariant::fromValue(spoken));
    if (index != 0) {
        mark_.setProperty(kMarkSpokenIndex, static_cast<qulonglong>(index));
    }
    if (shown) {
        if (const TNameSays* says = spoken->Says(index)) {
            mark_.setProperty(kMarkShowSay, true);
            respelling_ = QString::fromStdString(SpokenFrom(*says, builder_).Respelling);
        }
    }
}

QString TListMenu::LineText(const TNameEntry& entry, TNameLine line) const {
    // The plain name has no hyphen or apostrophe: it is its own script form.
    if (mark_.boolProperty(kMarkPlain) && (line == TNameLine::Name || line == TNameLine::Script)) {
        return QString::fromStdString(PlainSpelling(ShownName(entry)));
    }
    return NameLineText(entry, line);
}

QString TListMenu::RespellingLine() const {
    return mark_.boolProperty(kMarkShowSay) ? respelling_ : QString();
}

void TListMenu::Say(const QTextCursor& at) {
    const auto found = NameAt(at);
    const std::optional<TNameSays> says = found ? SaysOf(found->mark) : std::nullopt;
    if (!says) {
        return;
    }
    // A second Say stops the first; the window never waits for either.
    if (speech_) {
        speech_->kill();
    }
    auto* speech = new QProcess(this);
    const QString name = found->name.text();
    // Its failure shows when it ends; a Say stopped by the next one is no failure.
    connect(speech, &QProcess::finished, speech,
            [speech, name](int code, QProcess::ExitStatus status) {
                speech->deleteLater();
                const QString said = QString::fromLocal8Bit(speech->readAllStandardError());
                if (status == QProcess::NormalExit && (code != 0 || !said.trimmed().isEmpty())) {
                    const QStringList lines = said.trimmed().split(QLatin1Char('\n'));
                    platform::RunCommand([&] {
                        throw platform::TQuorvashError(
                            QStringLiteral("espeak-ng could not say \u201c%1\u201d: %2")
                                .arg(name, lines.back().isEmpty()
                                               ? QStringLiteral("exit status %1").arg(code)
                                               : lines.back()));
                    });
                }
            });
    connect(speech, &QProcess::errorOccurred, speech, [speech](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            speech->deleteLater();
            platform::RunCommand([&] {
                throw platform::TQuorvashError(QStringLiteral("espeak-ng could not be started: %1")
                                                   .arg(speech->errorString()));
            });
        }
    });
    speech->setStandardInputFile(QProcess::nullDevice());
    speech->setStandardOutputFile(QProcess::nullDevice());
    // An argument vector: no shell reads the codes.
    // The voice quorvash-names --speak uses: the codes are its English mnemonics.
    speech->start(QStringLiteral("espeak-ng"),
                  {QStringLiteral("-v"), QStringLiteral("en-us"),
                   QStringLiteral("[[") +
                       QString::fromStdString(SpokenFrom(*says, builder_).Phonemes) +
                       QStringLiteral("]]")});
    speech_ = speech;
}

void TListMenu::MarkNew(const TNameEntry& entry, const TFirstElement& first, int startHeight,
                        std::optional<std::uint32_t> seed) {
    mark_ = QTextBlockFormat();
    respelling_.clear();
    mark_.setProperty(kMarkName, ++names_);
    if (seed) {
        mark_.setProperty(kMarkSeed, *seed);
        if (!batch_.IsDefault()) {
            mark_.setProperty(kMarkBatch, QVariantList{batch_.Count,
                                                       QByteArray::fromStdString(batch_.UsedNames),
                                                       batch_.NoRepeatedParts});
        }
    }
    // Bytes, as a path need not be UTF-8.
    mark_.setProperty(kMarkSet, QByteArray::fromStdString(WindowSet().Argument));
    mark_.setProperty(kMarkStartHeight, startHeight);
    mark_.setProperty(kMarkPattern, entry.Pattern);
    mark_.setProperty(kMarkFirstName,
                      QString::fromStdString(entry.NameText.substr(0, first.NameEnd)));
    mark_.setProperty(kMarkFirstMeaning,
                      QString::fromStdString(entry.MeaningText.substr(0, first.MeaningEnd)));
    // A given name's mark stays as it was: its kind and gender are the defaults when absent,
    // and it has no parts to keep apart.
    if (entry.Kind != TNameKind::Given || entry.Gender != TGender::Any) {
        mark_.setProperty(kMarkOptions,
                          static_cast<int>(entry.Kind) + 4 * static_cast<int>(entry.Gender));
    }
    if (entry.Kind != TNameKind::Given) {
        mark_.setProperty(kMarkParts, QStringList{QString::fromStdString(entry.NameText),
                                                  QString::fromStdString(entry.MeaningText),
                                                  QString::fromStdString(entry.ScriptText),
                                                  QString::fromStdString(entry.HouseText),
                                                  QString::fromStdString(entry.HouseMeaningText),
                                                  QString::fromStdString(entry.GlossText)});
    }
}

void TListMenu::MarkLine(TNameLine line, const QString& text) {
    QTextBlockFormat mark = mark_;
    mark.setProperty(kMarkLine, static_cast<int>(line));
    mark.setProperty(kMarkText, text);
    list_.SetLineMark(mark);
}

std::optional<TListMenu::TName> TListMenu::NameAt(const QTextCursor& at) const {
    if (at.isNull() || at.document() != edit_.document()) {
        return std::nullopt;
    }
    const QTextBlock here = at.block();
    const std::optional<QTextBlockFormat> hereMark = MarkOf(here);
    if (!hereMark) {
        return std::nullopt;
    }
    const QVariant id = hereMark->property(kMarkName);
    // Of each kind the name's own line is the one that still has the text it was made with,
    // else the first that has text at all (the gap: the first still empty); other lines with
    // the same mark are parts the user split off.
    std::map<int, QTextBlock> lines;
    std::map<int, QTextBlock> asMade;
    for (QTextBlock block = edit_.document()->begin(); block.isValid(); block = block.next()) {
        const std::optional<QTextBlockFormat> mark = MarkOf(block);
        if (!mark || mark->property(kMarkName) != id) {
            continue;
        }
        const int kind = mark->intProperty(kMarkLine);
        const bool gap = kind == static_cast<int>(TNameLine::Gap);
        if (block.text() == mark->stringProperty(kMarkText)) {
            asMade.try_emplace(kind, block);
        }
        if (block.text().isEmpty() == gap) {
            lines.try_emplace(kind, block);
        }
    }
    for (const auto& [kind, block] : asMade) {
        lines.insert_or_assign(kind, block);
    }
    const auto name = lines.find(static_cast<int>(TNameLine::Name));
    const auto own = lines.find(hereMark->intProperty(kMarkLine));
    if (name == lines.end() || own == lines.end() || own->second != here ||
        own->first == static_cast<int>(TNameLine::Gap)) {
        return std::nullopt;
    }
    TName found{{}, name->second, *MarkOf(name->second)};
    for (const auto& [kind, block] : lines) {
        found.lines.push_back(block);
    }
    std::sort(found.lines.begin(), found.lines.end(),
              [](const QTextBlock& a, const QTextBlock& b) { return a.position() < b.position(); });
    return found;
}

void TListMenu::AddEntries(QMenu& menu, const QTextCursor& at) {
    AddSetMenu(menu);
    AddOptionMenus(menu);
    const std::optional<TName> name = NameAt(at);
    const QTextBlockFormat mark = name ? name->mark : QTextBlockFormat();
    const auto add = [&](const QString& text, const char* id, auto act) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QLatin1String(id));
        action->setEnabled(name.has_value());
        connect(action, &QAction::triggered, this,
                [act, at] { platform::RunCommand([&] { act(at); }); });
        return action;
    };
    const TNameKind kind = OptionsOf(mark).Kind;
    add(QStringLiteral("New Name Here"), "new-name-here",
        [this](const QTextCursor& on) { Reroll(on, TReroll::Name); });
    // A house alone has no given name to end anew, a given name alone no house.
    add(QStringLiteral("New Ending"), "new-ending", [this](const QTextCursor& on) {
        Reroll(on, TReroll::Ending);
    })->setEnabled(name.has_value() && kind != TNameKind::House);
    add(QStringLiteral("New House Name"), "new-house-name", [this](const QTextCursor& on) {
        Reroll(on, TReroll::House);
    })->setEnabled(name.has_value() && kind != TNameKind::Given);
    add(QStringLiteral("Copy Name"), "copy-name", [this](const QTextCursor& on) {
        if (const auto found = NameAt(on)) {
            QApplication::clipboard()->setText(found->name.text());
        }
    });
    AddHandoutEntries(menu, window_, edit_);
    QAction* replay =
        add(QStringLiteral("Copy Replay Command"), "copy-replay-command",
            [this](const QTextCursor& on) {
                const auto found = NameAt(on);
                if (!found) {
                    return;
                }
                const QTextBlockFormat& format = found->mark;
                // Printable UTF-8 only: every other byte of the set's argument is written
                // as printf's octal.
                QApplication::clipboard()->setText(QString::fromStdString(ReplayCommand(
                    format.property(kMarkSeed).toUInt(),
                    format.property(kMarkSet).toByteArray().toStdString(), OptionsOf(format),
                    format.boolProperty(kMarkPlain), BatchOf(format))));
            });
    // A name New Name Here or New Ending made belongs to no batch a command prints.
    replay->setEnabled(name.has_value() && mark.hasProperty(kMarkSeed));
    // The name Generate made, whatever was typed into its line; on a name the used-names file
    // lists, in any case, the entry takes it out again.
    used_->Refresh();
    const bool used = name && used_->Holds(UsedName(mark.stringProperty(kMarkText)));
    add(used ? QStringLiteral("Unmark as Used") : QStringLiteral("Mark as Used"),
        used ? "unmark-as-used" : "mark-as-used", [this, used](const QTextCursor& on) {
            if (const auto found = NameAt(on)) {
                const QString listed = UsedName(found->mark.stringProperty(kMarkText));
                if (used) {
                    used_->Unmark(listed);
                } else {
                    used_->Mark(listed);
                }
            }
        });
    QAction* say =
        add(QStringLiteral("Say Name"), "say-name", [this](const QTextCursor& on) { Say(on); });
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) {
        GreyWithReason(*say, NoSpeechProgram());
        menu.setToolTipsVisible(true);
    } else {
        const auto spoken = SpokenOf(mark);
        say->setEnabled(name.has_value() && spoken && spoken->CanSay());
    }
    QAction* show = menu.addAction(QStringLiteral("Show Pronunciation"));
    show->setObjectName(QStringLiteral("show-pronunciation"));
    show->setCheckable(true);
    show->setChecked(showSay_);
    connect(show, &QAction::toggled, this, [this](bool on) { showSay_ = on; });
    QAction* plain = menu.addAction(QStringLiteral("Plain Spelling"));
    plain->setObjectName(QStringLiteral("plain-spelling"));
    plain->setCheckable(true);
    plain->setChecked(plain_);
    connect(plain, &QAction::toggled, this, [this](bool on) { plain_ = on; });
}

std::vector<TShownName> TListMenu::ShownNames() const {
    // Of each name's name lines, the one that still has the text it was made with, else the
    // first that has text at all.
    struct TFound {
        QTextBlock line;
        QString made;
        bool asMade;
    };
    std::map<quint64, TFound> found;
    for (QTextBlock block = edit_.document()->begin(); block.isValid(); block = block.next()) {
        const std::optional<QTextBlockFormat> mark = MarkOf(block);
        if (!mark || mark->intProperty(kMarkLine) != static_cast<int>(TNameLine::Name) ||
            block.text().isEmpty()) {
            continue;
        }
        const QString made = mark->stringProperty(kMarkText);
        const bool asMade = block.text() == made;
        const auto [at, fresh] =
            found.try_emplace(mark->property(kMarkName).toULongLong(), TFound{block, made, asMade});
        if (!fresh && asMade && !at->second.asMade) {
            at->second = {block, made, true};
        }
    }
    std::vector<TShownName> names;
    names.reserve(found.size());
    for (const auto& [id, name] : found) {
        names.push_back({name.line, name.made, UsedName(name.made)});
    }
    return names;
}

void TListMenu::AddSetMenu(QMenu& menu) {
    QMenu* sets = menu.addMenu(QStringLiteral("Name Set"));
    sets->menuAction()->setObjectName(QStringLiteral("name-set"));
    auto* group = new QActionGroup(sets);
    for (const TSetInfo& info : ListSets()) {
        QAction* action = sets->addAction(MenuTitle(info.Title));
        action->setCheckable(true);
        action->setChecked(IsCurrent(info));
        action->setEnabled(info.Problem.empty());
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [path = info.Path] { platform::RunCommand([&] { ChooseWindowSet(path); }); });
    }
    sets->addSeparator();
    QAction* open = sets->addAction(QStringLiteral("Open Set File…"));
    open->setObjectName(QStringLiteral("open-set-file"));
    connect(open, &QAction::triggered, this, [this] {
        platform::RunCommand([&] {
            if (const QString path = chooser_(); !path.isEmpty()) {
                ChooseWindowSet(QFileInfo(path).absoluteFilePath().toStdString());
            }
        });
    });
}

void TListMenu::AddOptionMenus(QMenu& menu) {
    const TNameOptions options = WindowOptions();
    const auto choose = [this](QMenu& into, const QString& text, const char* id, bool ticked,
                               auto change) {
        QAction* action = into.addAction(text);
        action->setObjectName(QLatin1String(id));
        action->setCheckable(true);
        action->setChecked(ticked);
        connect(action, &QAction::triggered, this, [change] {
            platform::RunCommand([&] { ChooseWindowOptions(change(WindowOptions())); });
        });
        return action;
    };

    static constexpr std::array kKindEntries{
        TChoice<TNameKind>{"Given Name", "kind-given", TNameKind::Given},
        TChoice<TNameKind>{"Full Name", "kind-full", TNameKind::Full},
        TChoice<TNameKind>{"House Name", "kind-house", TNameKind::House}};
    static constexpr std::array kGenderEntries{
        TChoice<TGender>{"Any Gender", "gender-any", TGender::Any},
        TChoice<TGender>{"Feminine", "gender-f", TGender::Feminine},
        TChoice<TGender>{"Masculine", "gender-m", TGender::Masculine}};
    // A submenu ticking the option's value now; an entry chooses its value for `field`.
    const auto choices = [&](const char* title, const char* id, const auto& entries, auto field) {
        QMenu* into = menu.addMenu(QString::fromLatin1(title));
        into->menuAction()->setObjectName(QLatin1String(id));
        auto* group = new QActionGroup(into);
        for (const auto& entry : entries) {
            const auto value = entry.value;
            group->addAction(choose(*into, QString::fromLatin1(entry.text), entry.id,
                                    options.*field == value, [field, value](TNameOptions now) {
                                        now.*field = value;
                                        return now;
                                    }));
        }
        return into;
    };
    choices("Name Kind", "name-kind", kKindEntries, &TNameOptions::Kind);
    QMenu* genders = choices("Gender", "gender", kGenderEntries, &TNameOptions::Gender);
    if (!HasGenderTags(CurrentSet())) {
        const QString reason = QString::fromLatin1(kNoGenderTags);
        GreyWithReason(*genders->menuAction(), reason);
        genders->setToolTip(reason);
        genders->setStatusTip(reason);
        genders->setAccessibleDescription(reason);
        menu.setToolTipsVisible(true);
    }
}

void TListMenu::Reroll(const QTextCursor& at, TReroll what) {
    const std::optional<TName> name = NameAt(at);
    if (!name) {
        return;
    }
    const QTextBlockFormat& old = name->mark;
    const TNameOptions options = OptionsOf(old);
    const TElementSet& set = CurrentSet();
    TNameEntry entry;
    TFirstElement first;
    // Where the new name is said from: the new draws again from the source's state before
    // them, with the old name's says for what it keeps.
    std::shared_ptr<const TSpokenNames> spoken;
    const bool shown = old.boolProperty(kMarkShowSay);
    const std::uint32_t from = RandomSource().State();
    TRandomSource replay;
    replay.SetState(from);
    const QStringList parts = old.property(kMarkParts).toStringList();
    const auto text = [&](int property) { return old.stringProperty(property).toStdString(); };
    const auto part = [&](TPart which) { return parts.value(which).toStdString(); };
    switch (what) {
    case TReroll::Name: {
        const TNameDraws draws(set, options);
        draws.Compose(RandomSource(), entry, first);
        spoken = shown ? std::make_shared<const TSpokenNames>(
                             SayDrawsFor(SharedCurrentSet(), options), from)
                       : std::make_shared<const TSpokenNames>(SharedCurrentSet(), options, from);
        break;
    }
    case TReroll::Ending: {
        const std::string firstName = text(kMarkFirstName);
        const std::string firstMeaning = text(kMarkFirstMeaning);
        const int pattern = old.intProperty(kMarkPattern);
        const TNameDraws given(set, {TNameKind::Given, options.Gender});
        ComposeNewEndingFrom(RandomSource(), given.GivenRows(), pattern, firstName, firstMeaning,
                             entry);
        first = {firstName.size(), firstMeaning.size()};
        entry.HouseText = part(kHouse);
        entry.HouseMeaningText = part(kHouseMeaning);
        entry.GlossText = part(kGloss);
        // The kept first element's say and the house's are the old name's.
        std::optional<TNameSays> says = SaysOf(old);
        if (says && !says->Given.empty() && !says->Given.front().empty() &&
            !FirstRowWithoutSay(given)) {
            const std::string firstSay = says->Given.front().front();
            NewEndingSays(replay, given.GivenRows(), pattern, firstSay, *says);
            spoken = std::make_shared<const TSpokenNames>(std::move(says));
        }
        break;
    }
    case TReroll::House: {
        entry.NameText = part(kGivenName);
        entry.MeaningText = part(kGivenMeaning);
        entry.ScriptText = part(kGivenScript);
        entry.Pattern = old.intProperty(kMarkPattern);
        first = {static_cast<std::size_t>(old.stringProperty(kMarkFirstName).toUtf8().size()),
                 static_cast<std::size_t>(old.stringProperty(kMarkFirstMeaning).toUtf8().size())};
        const TNameDraws draws(set, options);
        draws.ComposeHouse(RandomSource(), entry);
        // The kept given name's words, and the house said from its draws.
        std::optional<TNameSays> says = SaysOf(old);
        if (says && !FirstRowWithoutSay(draws)) {
            NewHouseSays(draws, replay, *says);
            spoken = std::make_shared<const TSpokenNames>(std::move(says));
        }
        break;
    }
    }
    entry.Kind = options.Kind;
    entry.Gender = options.Gender;
    const int startHeight = old.intProperty(kMarkStartHeight);
    MarkNew(entry, first, startHeight, std::nullopt);
    if (spoken) {
        MarkSpoken(spoken, 0, shown);
    }
    if (old.boolProperty(kMarkPlain)) {
        mark_.setProperty(kMarkPlain, true);
    }
    list_.ReplaceLines(name->lines, startHeight, [&] { append_(entry); });
}

} // namespace quorvash::ui
