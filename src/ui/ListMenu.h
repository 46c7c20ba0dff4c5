// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "document/NameList.h"
#include "generator/BatchOptions.h"
#include "generator/FullNames.h"
#include "generator/NameComposer.h"
#include "generator/Pronunciation.h"
#include "generator/RandomSource.h"
#include "ui/SpokenMarks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextBlockFormat>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QProcess;
class QTextCursor;
class QTextEdit;
class QWidget;

namespace quorvash::ui {

class TUsedNames;
struct TShownName;

// The lines of a name as the marks tell them apart; the empty line after a name is its gap.
// The respelling line, when shown, follows the meanings.
enum class TNameLine { Name = 1, Script, Meaning, Gap, Say };

// A name's line as the window shows it: the whole name, its script form, or its meanings (for a
// name with a house: "(Moon)(Song) · House Moonsong", as quorvash-names prints it). The gap is
// empty.
QString NameLineText(const TNameEntry& entry, TNameLine line);

// What a line of the list is as its marks tell, with the user's edits followed: the generated
// name it belongs to (a number of its own) and which of its lines it is; none for a line no
// Generate made (typed, or the part of a line the user split off).
struct TLineMark {
    quint64 name = 0;
    TNameLine line = TNameLine::Name;
};
std::optional<TLineMark> LineMarkOf(const QTextBlock& line);

// The list's own entries in its context menu, after the edit's standard ones: the name set, the
// kind of name and the gender for the next Generate, and what can be done with the generated name
// under the pointer (the caret's, from the keyboard). The window marks each generated name's lines
// through MarkName and MarkLine; the entries are greyed over lines without a mark.
class TListMenu : public QObject {
public:
    // The window's way of laying a name out, line by line, with MarkLine before each line.
    using Append = std::function<void(const TNameEntry&)>;
    // Asks for a set file to open; an empty answer is a cancel.
    using SetChooser = std::function<QString()>;

    TListMenu(QWidget& window, QTextEdit& edit, document::TNameList& list, Append append);
    ~TListMenu() override;

    // A Generate begins: its names are said with the set's says (when every row it draws from
    // has one) and get their respelling line when Show Pronunciation is ticked now; `batch` is
    // what its replay command carries beside the kind and gender. A name's says are drawn again
    // only when wanted: for that line, or when Say Name is chosen.
    void StartBatch(const TBatchOptions& batch = {});
    // The name a Generate composes next: `seed` is the batch's clock value, `before` the
    // source's state before the name's draws.
    void MarkName(const TNameEntry& entry, const TFirstElement& first, std::uint32_t seed,
                  std::uint32_t before);
    // The text of a line of the name being laid out: NameLineText's, or the plain spelling of
    // the name on its name and script lines when Plain Spelling was ticked for its batch.
    [[nodiscard]] QString LineText(const TNameEntry& entry, TNameLine line) const;
    // Whether the batch begun last shows the plain spelling.
    [[nodiscard]] bool BatchPlain() const { return batchPlain_; }
    // The respelling line of the name being laid out; empty when it gets none.
    [[nodiscard]] QString RespellingLine() const;
    // The line AppendNameEntry adds next, with the text NameLineText gave it.
    void MarkLine(TNameLine line, const QString& text = {});

    // Seam for tests: replaces Open Set File…'s dialog; an empty chooser restores it.
    void SetSetChooser(SetChooser chooser);

    // The path Mark as Used appends to and Unmark as Used takes lines from: quorvash/used.txt in
    // DataHome() (SetFiles.h), the base of the set folder too.
    static QString UsedNamesFile();

    // Why Say Name is greyed when the espeak-ng program is not on PATH.
    static QString NoSpeechProgram();

private:
    // A generated name's lines, in document order, its name line and that line's mark.
    struct TName {
        std::vector<QTextBlock> lines;
        QTextBlock name;
        QTextBlockFormat mark;
    };

    void AddEntries(QMenu& menu, const QTextCursor& at);
    // What a reroll draws anew: the whole name, all but the given name's first element, or the
    // house.
    enum class TReroll { Name, Ending, House };

    void AddSetMenu(QMenu& menu);
    void AddOptionMenus(QMenu& menu);
    [[nodiscard]] std::optional<TName> NameAt(const QTextCursor& at) const;
    void Reroll(const QTextCursor& at, TReroll what);
    void MarkNew(const TNameEntry& entry, const TFirstElement& first, int startHeight,
                 std::optional<std::uint32_t> seed);
    // Notes where the pronunciation of the name just marked comes from (the index'th of
    // `spoken`), and works it out now when its line shows.
    void MarkSpoken(const std::shared_ptr<const TSpokenNames>& spoken, std::size_t index,
                    bool shown);
    // The says of `options` over `set`, for names shown with their respelling: the last ones
    // again while set and options stay.
    std::shared_ptr<const TSayDraws> SayDrawsFor(const std::shared_ptr<const TElementSet>& set,
                                                 TNameOptions options);
    void Say(const QTextCursor& at);
    // Every generated name's own name line (as NameAt finds it), for the used names' marks.
    [[nodiscard]] std::vector<TShownName> ShownNames() const;

    QWidget& window_;
    QTextEdit& edit_;
    document::TNameList& list_;
    Append append_;
    SetChooser chooser_;
    // The mark of the name being laid out.
    QTextBlockFormat mark_;
    quint64 names_ = 0;    // names marked so far: each name's mark is its own
    bool showSay_ = false; // Show Pronunciation's tick
    bool plain_ = false;   // Plain Spelling's tick
    // The batch being generated: its set and options, what its replay command carries, and
    // whether its names show their respelling and the plain spelling.
    std::shared_ptr<const TElementSet> batchSet_;
    TNameOptions batchOptions_;
    TBatchOptions batch_;
    bool batchShows_ = false;
    bool batchPlain_ = false;
    std::shared_ptr<const TSayDraws> sayDraws_; // SayDrawsFor's last
    QString respelling_;                        // of the name being laid out, when shown
    TSpeechBuilder builder_;
    QPointer<QProcess> speech_; // the name being said
    std::unique_ptr<TUsedNames> used_;
};

} // namespace quorvash::ui
