// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
// What a screen reader and a keyboard-only user get from every window: the accessible tree
// names each control (and describes the ones whose caption says too little), the list's text
// can be read through it, every control can be reached with Tab, focus shows, and Escape
// closes each dialog.
#include "FormByName.h"
#include "ui/Forms.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

namespace {

const QStringList kWindows{"frmMain", "frmAbout", "frmHelp", "frmHelp2", "frmHelp3"};
const QStringList kDialogs{"frmAbout", "frmHelp", "frmHelp2", "frmHelp3"};

bool IsControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// A caption says what a control does when it holds a word; "1" or nothing does not.
bool CaptionSaysEnough(const QString& name) {
    return name.count(QRegularExpression(QStringLiteral("[A-Za-z]"))) >= 2;
}

struct TNode {
    QAccessibleInterface* iface;
    QString path; // object names from the window down, for messages
};

// Every node of the accessible tree below `root`, as an assistive technology walks it.
void Collect(QAccessibleInterface* root, const QString& path, QList<TNode>& out) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child) {
            continue;
        }
        const QString name = child->object() ? child->object()->objectName() : QString();
        const QString childPath = path + u'/' + (name.isEmpty() ? QString::number(i) : name);
        out.append({child, childPath});
        Collect(child, childPath, out);
    }
}

QList<TNode> Tree(QWidget* window) {
    QList<TNode> nodes;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (root) {
        Collect(root, window->objectName(), nodes);
    }
    return nodes;
}

// The widgets a keyboard user has to reach in this window (not in the dialogs it owns):
// enabled, shown, buttons and the list.
QList<QWidget*> KeyboardTargets(QWidget* window) {
    QList<QWidget*> targets;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled()) {
            continue;
        }
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QTextEdit*>(w)) {
            targets.append(w);
        }
    }
    return targets;
}

// The widgets Tab visits, in order, once round the window.
QList<QWidget*> FocusChain(QWidget* window) {
    QList<QWidget*> chain;
    QWidget* step = window;
    do {
        if (step->window() == window && (step->focusPolicy() & Qt::TabFocus) &&
            step->isVisibleTo(window) && step->isEnabled() && !chain.contains(step)) {
            chain.append(step);
        }
        step = step->nextInFocusChain();
    } while (step != window);
    return chain;
}

// Gives the window the focus so that keys and focus changes act as on a desktop.
bool ShowActive(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->open();
    } else {
        window->show();
    }
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void windowsHaveNames_data();
    void windowsHaveNames();
    void controlsHaveNames_data();
    void controlsHaveNames();
    void terseControlsAreDescribed_data();
    void terseControlsAreDescribed();
    void picturesHaveNames_data();
    void picturesHaveNames();
    void listTextIsReadable();
    void everyControlTakesTabFocus_data();
    void everyControlTakesTabFocus();
    void focusIsVisible_data();
    void focusIsVisible();
    void mnemonicsDoNotCollide_data();
    void mnemonicsDoNotCollide();
    void escapeClosesDialog_data();
    void escapeClosesDialog();
};

void TestAccessibility::initTestCase() {
    CreateForms();
    QVERIFY(frmMain && frmAbout && frmHelp && frmHelp2 && frmHelp3);
}

void TestAccessibility::cleanupTestCase() {
    DestroyForms();
}

void TestAccessibility::cleanup() {
    for (const QString& name : kDialogs) {
        if (QWidget* w = FormByName(name); w && w->isVisible()) {
            qobject_cast<QDialog*>(w)->done(QDialog::Rejected);
        }
    }
    frmMain->hide();
}

void TestAccessibility::windowsHaveNames_data() {
    QTest::addColumn<QString>("window");
    for (const QString& name : kWindows) {
        QTest::addRow("%s", qPrintable(name)) << name;
    }
}

void TestAccessibility::windowsHaveNames() {
    QFETCH(QString, window);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(FormByName(window));
    QVERIFY(iface);
    QVERIFY(!iface->text(QAccessible::Name).trimmed().isEmpty());
    // Screen readers announce a window only for these roles, not for a plain client area.
    QVERIFY2(iface->role() == QAccessible::Window || iface->role() == QAccessible::Dialog,
             qPrintable(QString::number(iface->role())));
}

void TestAccessibility::controlsHaveNames_data() {
    windowsHaveNames_data();
}

// Every control a screen reader lands on says what it is, once, without mnemonic marks, and
// no two controls of a window sound the same.
void TestAccessibility::controlsHaveNames() {
    QFETCH(QString, window);
    QHash<QString, QString> seen;
    int controls = 0;
    for (const TNode& node : Tree(FormByName(window))) {
        if (!IsControl(node.iface->role())) {
            continue;
        }
        ++controls;
        const QString name = node.iface->text(QAccessible::Name).trimmed();
        QVERIFY2(!name.isEmpty(), qPrintable(node.path + QStringLiteral(": no accessible name")));
        QVERIFY2(
            !name.contains(u'&'),
            qPrintable(node.path + QStringLiteral(": the name holds a mnemonic mark: ") + name));
        QVERIFY2(!seen.contains(name),
                 qPrintable(node.path + QStringLiteral(" and ") + seen.value(name) +
                            QStringLiteral(" are both called ") + name));
        seen.insert(name, node.path);
    }
    QVERIFY2(controls > 0, "the accessible tree holds no controls");
}

void TestAccessibility::terseControlsAreDescribed_data() {
    windowsHaveNames_data();
}

// A control with no caption (the list) or a caption of a digit (the help buttons) needs a
// description to say what it does.
void TestAccessibility::terseControlsAreDescribed() {
    QFETCH(QString, window);
    for (const TNode& node : Tree(FormByName(window))) {
        if (!IsControl(node.iface->role())) {
            continue;
        }
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(node.iface->object())) {
            caption = button->text();
        }
        if (CaptionSaysEnough(caption)) {
            continue;
        }
        QVERIFY2(!node.iface->text(QAccessible::Description).trimmed().isEmpty(),
                 qPrintable(node.path + QStringLiteral(": caption \"") + caption +
                            QStringLiteral("\" and no description")));
    }
}

void TestAccessibility::picturesHaveNames_data() {
    windowsHaveNames_data();
}

// A picture is read out by its name; a label showing only a pixmap has no text to fall back on.
void TestAccessibility::picturesHaveNames() {
    QFETCH(QString, window);
    for (QLabel* label : FormByName(window)->findChildren<QLabel*>()) {
        if (label->pixmap().isNull() || !label->text().isEmpty()) {
            continue;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
        QVERIFY(iface);
        QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(label->objectName() + QStringLiteral(": a picture without a name")));
    }
}

// The names themselves reach the screen reader through the list's text interface.
void TestAccessibility::listTextIsReadable() {
    frmMain->BitBtn1Click();
    auto* list = frmMain->findChild<QTextEdit*>(QStringLiteral("RichEdit1"));
    QVERIFY(list);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    QVERIFY(iface);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY2(text, "the list offers no text interface");
    QString read = text->text(0, text->characterCount());
    read.replace(QChar::ParagraphSeparator, u'\n');
    QVERIFY(!list->toPlainText().trimmed().isEmpty());
    QCOMPARE(read, list->toPlainText());
    QVERIFY(iface->state().editable);
    QVERIFY(iface->state().multiLine);
}

void TestAccessibility::everyControlTakesTabFocus_data() {
    windowsHaveNames_data();
}

// Tab reaches every button, box and the list: nothing needs the mouse.
void TestAccessibility::everyControlTakesTabFocus() {
    QFETCH(QString, window);
    QWidget* w = FormByName(window);
    const QList<QWidget*> targets = KeyboardTargets(w);
    QVERIFY(!targets.isEmpty());
    const QList<QWidget*> chain = FocusChain(w);
    for (QWidget* target : targets) {
        QVERIFY2(chain.contains(target),
                 qPrintable(target->objectName() + QStringLiteral(" cannot be reached with Tab")));
    }
}

void TestAccessibility::focusIsVisible_data() {
    // The help pages hold a single button, which always has the focus: nothing to tell apart.
    QTest::addColumn<QString>("window");
    QTest::addRow("frmMain") << QStringLiteral("frmMain");
    QTest::addRow("frmAbout") << QStringLiteral("frmAbout");
}

// Each button and check box looks different once Tab (or Shift+Tab) has brought the focus to
// it from its neighbour in the tab order.
void TestAccessibility::focusIsVisible() {
    QFETCH(QString, window);
    QWidget* w = FormByName(window);
    QVERIFY(ShowActive(w));
    const QList<QWidget*> chain = FocusChain(w);
    for (QWidget* target : KeyboardTargets(w)) {
        auto* button = qobject_cast<QAbstractButton*>(target);
        if (!button) {
            continue;
        }
        const qsizetype at = chain.indexOf(button);
        QVERIFY(at >= 0);
        // In the list Tab types a tab, so the list's successor is reached backwards.
        QWidget* before = chain.at((at + chain.size() - 1) % chain.size());
        const bool backwards = qobject_cast<QTextEdit*>(before) != nullptr;
        QWidget* from = backwards ? chain.at((at + 1) % chain.size()) : before;
        from->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), from);
        const QImage without = button->grab().toImage();
        QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        const QImage with = button->grab().toImage();
        QVERIFY2(with != without,
                 qPrintable(button->objectName() + QStringLiteral(" shows no focus")));
    }
}

void TestAccessibility::mnemonicsDoNotCollide_data() {
    windowsHaveNames_data();
}

// Alt+letter works one control per letter; "&Print" and "Co&py" share theirs by design, the
// key moving the focus between the two.
void TestAccessibility::mnemonicsDoNotCollide() {
    QFETCH(QString, window);
    QHash<QKeySequence, QString> owner;
    QWidget* w = FormByName(window);
    for (auto* button : w->findChildren<QAbstractButton*>()) {
        if (button->window() != w) {
            continue;
        }
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (key.isEmpty()) {
            continue;
        }
        const QString name = button->objectName();
        if (owner.contains(key)) {
            const QStringList pair{owner.value(key), name};
            const bool designed = window == u"frmMain" &&
                                  pair.contains(QStringLiteral("BitBtn2")) &&
                                  pair.contains(QStringLiteral("BitBtn5"));
            QVERIFY2(designed, qPrintable(pair.join(QStringLiteral(" and ")) +
                                          QStringLiteral(" share ") + key.toString()));
        }
        owner.insert(key, name);
    }
}

void TestAccessibility::escapeClosesDialog_data() {
    QTest::addColumn<QString>("window");
    for (const QString& name : kDialogs) {
        QTest::addRow("%s", qPrintable(name)) << name;
    }
}

// Escape closes a dialog from whatever control has the focus, as Cancel would.
void TestAccessibility::escapeClosesDialog() {
    QFETCH(QString, window);
    auto* dialog = qobject_cast<QDialog*>(FormByName(window));
    QVERIFY(dialog);
    const QList<QWidget*> targets = KeyboardTargets(dialog);
    for (QWidget* focus : targets) {
        QVERIFY(ShowActive(dialog));
        focus->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY2(!dialog->isVisible(),
                     qPrintable(focus->objectName() + QStringLiteral(": still open")));
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
