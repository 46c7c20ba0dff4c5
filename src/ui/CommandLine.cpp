// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/CommandLine.h"

#include "generator/TerminalText.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <array>

namespace quorvash {

namespace {

// The options QGuiApplication, QApplication and the X11 platform take from the command line,
// with one dash or two; they are accepted here so that QApplication still sees them.
constexpr std::array kQtValueOptions{"platform",
                                     "platformpluginpath",
                                     "platformtheme",
                                     "plugin",
                                     "qwindowgeometry",
                                     "geometry",
                                     "qwindowtitle",
                                     "title",
                                     "qwindowicon",
                                     "icon",
                                     "session",
                                     "display",
                                     "name",
                                     "visual",
                                     "style",
                                     "stylesheet",
                                     "qmljsdebugger"};
constexpr std::array kQtFlagOptions{"reverse", "testability", "widgetcount", "dograb", "nograb"};

// The argument as the user typed it that gave the option `name`: "-frob", "--frob=1".
QString AsGiven(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QStringLiteral("--")) {
            break;
        }
        QString bare = arg.section(u'=', 0, 0);
        while (bare.startsWith(u'-')) {
            bare.remove(0, 1);
        }
        if (arg.startsWith(u'-') && bare == name) {
            return arg;
        }
    }
    return QStringLiteral("--") + name;
}

// The arguments are read as Latin-1, one character a byte, so that --set's value comes back
// byte for byte whatever its encoding; shown, they are read in the locale's.
QString Shown(const QString& argument) {
    return QString::fromLocal8Bit(argument.toLatin1());
}

// An argument may hold anything, terminal controls included: it is shown escaped, on one line.
std::string Quoted(const QString& text) {
    return QuotedForTerminal(Shown(text).toStdString(), '\'');
}

constexpr const char* kSetNeedsValue =
    "--set needs a set file or the NAME of a set, e.g. --set dwarvish";

} // namespace

TCommandLine ReadCommandLine(int argc, const char* const* argv) {
    // The usual start, from a menu or a desktop file: nothing to read, so no parser is built.
    if (argc <= 1) {
        return {};
    }
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLatin1(argv[i]);
    }

    QCommandLineParser parser;
    // Qt's options are single-dash words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption set(QStringLiteral("set"), QString(), QStringLiteral("value"));
    const QCommandLineOption kind(QStringLiteral("kind"), QString(), QStringLiteral("value"));
    const QCommandLineOption gender(QStringLiteral("gender"), QString(), QStringLiteral("value"));
    parser.addOptions({help, version, set, kind, gender});
    for (const char* name : kQtValueOptions) {
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    }
    for (const char* name : kQtFlagOptions) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
    }

    TCommandLine line;
    const auto refuse = [&line](std::string problem) {
        line.Action = TStartAction::Refuse;
        line.Problem = std::move(problem);
        return line;
    };
    const bool parsed = parser.parse(arguments);
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        return refuse("unknown option " + Quoted(AsGiven(arguments, unknown.front())));
    }
    // --set, --kind and --gender are ours and have two dashes: read in that form only.
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i) {
        for (const QString& own :
             {QStringLiteral("-set"), QStringLiteral("-kind"), QStringLiteral("-gender")}) {
            if (arguments[i] == own || arguments[i].startsWith(own + u'=')) {
                return refuse("unknown option " + Quoted(arguments[i]));
            }
        }
    }
    if (!parsed) {
        // What is missing is the last argument's value; for --set it is told as a set's problem.
        if (arguments.back() == QStringLiteral("--set")) {
            line.SetProblem = kSetNeedsValue;
            return line;
        }
        QString problem = Shown(parser.errorText());
        problem[0] = problem[0].toLower();
        if (problem.endsWith(u'.')) {
            problem.chop(1);
        }
        return refuse(problem.toStdString());
    }
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty()) {
        return refuse("unexpected argument " + Quoted(stray.front()));
    }
    // As quorvash-names words them.
    const auto word = [&](const QCommandLineOption& option, const char* name, const char* words,
                          const char* unknown, auto ofWord, auto& into) -> bool {
        const QStringList values = parser.values(option);
        if (values.size() > 1) {
            refuse(std::string(name) + " is given twice; give it once");
            return false;
        }
        if (values.size() == 1) {
            const auto value = ofWord(values.front().toStdString());
            if (!value) {
                refuse(std::string(name) + " " + Quoted(values.front()) + ": " + unknown +
                       "; write " + name + " " + words);
                return false;
            }
            into = *value;
        }
        return true;
    };
    if (!word(
            kind, "--kind", "given|full|house", "unknown kind of name",
            [](const std::string& w) { return NameKindOfWord(w); }, line.Options.Kind) ||
        !word(
            gender, "--gender", "any|f|m", "unknown gender",
            [](const std::string& w) { return GenderOfWord(w); }, line.Options.Gender)) {
        return line;
    }
    if (const QStringList values = parser.values(set); values.size() > 1) {
        line.SetProblem = "--set is given twice; the window uses one set";
    } else if (values.size() == 1 && values.front().isEmpty()) {
        line.SetProblem = kSetNeedsValue;
    } else if (values.size() == 1) {
        const QByteArray bytes = values.front().toLatin1();
        line.Set = std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    if (parser.isSet(help)) {
        line.Action = TStartAction::Help;
    } else if (parser.isSet(version)) {
        line.Action = TStartAction::Version;
    }
    return line;
}

std::string UsageText() {
    return "Usage: quorvash [--set FILE|NAME] [--kind given|full|house] [--gender any|f|m]\n"
           "                [Qt options]\n"
           "       quorvash --help | --version\n"
           "\n"
           "Opens the Quorvash window, which makes up fantasy elf names: each press of\n"
           "\"Generate Names\" shows five new names with the meanings of their elements.\n"
           "\n"
           "Options:\n"
           "  --set FILE|NAME  make every batch from another name set: a set file, or the\n"
           "                   NAME of an installed set (see quorvash-names --list-sets)\n"
           "  --kind KIND      what Generate makes at first: given names (the default), full\n"
           "                   names (a given name and a house) or house names\n"
           "  --gender GENDER  any (the default), or f or m: given names from the set's\n"
           "                   feminine or masculine rows and those for either\n"
           "  -h, --help       show this help\n"
           "  --version        show the version\n"
           "\n"
           "The options of the Qt toolkit work too, such as -platform NAME, -display\n"
           "DISPLAY and -style NAME. In the window Ctrl+S saves the list and Ctrl+P prints\n"
           "it. More in quorvash(1).\n";
}

} // namespace quorvash
