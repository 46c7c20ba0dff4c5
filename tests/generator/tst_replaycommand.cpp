// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
// The replay command: its time of day, its shell words, and the command itself run by dash and
// by bash against the real quorvash-names, for every bundled set, the built-in one and set
// files at paths of every kind of byte, compared with the tool given the same arguments
// directly.
#include "generator/ReplayCommand.h"
#include "generator/Utf8.h"

#include <QTest>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What came of one child process: its stdout and stderr merged, and its exit code. A status of -1
// stands for a pipe that could not be made or a child ended by a signal, and 127 for a chdir or
// execve that failed, so a check for 0 rejects them all.
struct TRun {
    std::string out;
    int status = -1;
};

// Runs argv (bytes, exactly) with `env`, stdin from /dev/null, stderr with stdout.
TRun Run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
         const std::string& cwd) {
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) {
        return {};
    }
    // Both pointer arrays borrow the callers' strings and end in the null that execve requires.
    // They are filled before the fork, so the child has only system calls left to make.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> vars;
    vars.reserve(env.size() + 1);
    for (const std::string& v : env) {
        vars.push_back(const_cast<char*>(v.c_str()));
    }
    vars.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe[1], 1);
        ::dup2(pipe[1], 2);
        ::close(pipe[0]);
        ::close(pipe[1]);
        // execve returns only when it fails. The child then leaves through _exit, which skips the
        // exit handlers and stream buffers copied from the test process.
        if (::chdir(cwd.c_str()) == 0) {
            ::execve(args[0], args.data(), vars.data());
        }
        ::_exit(127);
    }
    ::close(pipe[1]);
    TRun run;
    std::array<char, 4096> buffer{};
    // The pipe is drained before waitpid: a child with more output than the pipe holds would
    // block, and neither side would go on. A read of 0 comes once every write end is closed, which
    // is why the parent closed its own first.
    for (ssize_t got = 0; (got = ::read(pipe[0], buffer.data(), buffer.size())) != 0;) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            break;
        }
        run.out.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The temporary stream closes at the end of the statement, so the text is on disk before a child
// process started next reads it. Binary mode keeps the bytes exact.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, which initTestCase checks for.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder names (under the test's folder) and set names (in its user set folder) the
// round trip uses: quotes, blanks, $, backslashes, line breaks, control bytes, a bracketed
// paste's end, the direction-turning U+202E, a C1 control written as UTF-8, bytes that are not
// UTF-8, and a name ending in line breaks.
const std::vector<std::string>& HostileFolders() {
    // Each entry becomes one path component, so none may begin with a slash: fs::path would then
    // drop root_. The entry with touch leaves a file X in the working folder if a shell ever
    // expands it, and the last entry resembles ShellWord's own output and would turn into the
    // letter A (octal 101) if evaluated.
    static const std::vector<std::string> folders = {
        "it's",
        "say \"hi\"",
        "two  spaces and\ttab",
        "$HOME $(touch X) `touch X` ${IFS}",
        R"(back\slash \' \\)",
        "new\nline",
        "ctrl \x15 \x03 \x7f \x1b[201~ end",
        "turn \xe2\x80\xae right",
        "c1 \xc2\x9b",
        "latin1 \xe9\xff \xc3",
        "\n",
        "'",
        "\"$(printf '\\101')\"",
    };
    return folders;
}

const std::vector<std::string>& HostileNames() {
    // As files these get .tsv appended, but as --set arguments they are passed bare, so the first
    // two really end in line breaks. batchOptionsRoundTrip_data names both again and relies on
    // their files being made from this list.
    static const std::vector<std::string> names = {"nl\n", "nl\n\n", "mid\nway", "-dash"};
    return names;
}

} // namespace

class TestReplayCommand : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before all others, so the _data slots can already build rows
    // from root_. Each _data slot fills the table its namesake reads with QFETCH.
    void initTestCase();
    void cleanupTestCase();
    void timeOfDay_data();
    void timeOfDay();
    void shellWord_data();
    void shellWord();
    void commandHoldsPrintableTextOnly();
    void roundTripThroughShells_data();
    void roundTripThroughShells();
    void batchOptionsRoundTrip_data();
    void batchOptionsRoundTrip();

private:
    // A scratch tree of this process alone: the process id in its name keeps parallel runs apart.
    fs::path root_;
    // The children's whole environment; nothing is inherited from the user running the tests.
    std::vector<std::string> env_;
};

void TestReplayCommand::initTestCase() {
    root_ = fs::temp_directory_path() / ("tst_replaycommand-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "home/quorvash/sets");
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "no-system-sets");
    // The link puts the tool on the PATH of env_ under the bare name that the replay commands
    // begin with.
    fs::create_symlink(QUORVASH_NAMES, root_ / "bin/quorvash-names");
    const std::string orcish = Read(fs::path(QUORVASH_BUILD_SETS) / "orcish.tsv");
    // Without this check a missing source file would spread empty set files through the tree.
    QVERIFY(!orcish.empty());
    for (const std::string& folder : HostileFolders()) {
        fs::create_directories(root_ / "sets" / folder);
        Write(root_ / "sets" / folder / "set.tsv", orcish);
    }
    for (const std::string& name : HostileNames()) {
        Write(root_ / "home/quorvash/sets" / (name + ".tsv"), orcish);
    }
    // XDG_DATA_HOME makes home/quorvash/sets the user's set folder, and XDG_DATA_DIRS points at an
    // empty folder so that sets installed on the machine take no part.
    env_ = {"PATH=" + (root_ / "bin").string() + ":/usr/bin:/bin",
            "HOME=" + (root_ / "home").string(), "XDG_DATA_HOME=" + (root_ / "home").string(),
            "XDG_DATA_DIRS=" + (root_ / "no-system-sets").string(), "LANG=C.UTF-8"};
}

void TestReplayCommand::cleanupTestCase() {
    // With an error code passed in, a failed removal does not throw.
    std::error_code error;
    fs::remove_all(root_, error);
}

void TestReplayCommand::timeOfDay_data() {
    QTest::addColumn<quint32>("ms");
    QTest::addColumn<QString>("text");
    QTest::addRow("midnight") << 0U << "00:00:00.000";
    QTest::addRow("five milliseconds") << 5U << "00:00:00.005";
    QTest::addRow("forty-two milliseconds") << 42U << "00:00:00.042";
    QTest::addRow("one second") << 1000U << "00:00:01.000";
    QTest::addRow("a minute less one") << 59'999U << "00:00:59.999";
    QTest::addRow("an hour less one") << 3'599'999U << "00:59:59.999";
    // 45,296,789 ms is 12 h (43,200,000) and 34 min (2,040,000), which leaves 56,789 ms, or 56.789
    // s.
    QTest::addRow("afternoon") << 45'296'789U << "12:34:56.789";
    QTest::addRow("last of the day") << 86'399'999U << "23:59:59.999";
}

void TestReplayCommand::timeOfDay() {
    QFETCH(quint32, ms);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(quorvash::TimeOfDay(ms)), text);
}

void TestReplayCommand::shellWord_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The dash can stand for "no word" because no row expects a dash as its word.
    QTest::addColumn<QByteArray>("word"); // "-" for none
    QTest::addRow("plain") << QByteArray("orcish") << QByteArray("orcish");
    QTest::addRow("a plain path") << QByteArray("/a/b_c-d.e,f+g=h@i%j:k")
                                  << QByteArray("/a/b_c-d.e,f+g=h@i%j:k");
    // Without the quotes an empty argument would vanish from the command line.
    QTest::addRow("empty") << QByteArray("") << QByteArray("''");
    QTest::addRow("a blank") << QByteArray("my people") << QByteArray("'my people'");
    // A single-quoted string cannot hold its own quote, so it is closed, a backslashed quote is
    // added, and it is opened again.
    QTest::addRow("a single quote") << QByteArray("it's") << QByteArray("'it'\\''s'");
    QTest::addRow("$ and backquotes")
        << QByteArray("$(a) `b` ${c}") << QByteArray("'$(a) `b` ${c}'");
    QTest::addRow("a backslash") << QByteArray("a\\b") << QByteArray("'a\\b'");
    QTest::addRow("a letter past ASCII") << QByteArray("\xc3\xa9lf") << QByteArray("'\xc3\xa9lf'");
    // Byte 0x15 is octal 025. The printf rebuilds it when the command runs, and the double quotes
    // keep the result from being split into words.
    QTest::addRow("Ctrl-U") << QByteArray("a\x15z") << QByteArray("'a'\"$(printf '\\025')\"'z'");
    QTest::addRow("a run of controls")
        << QByteArray("\x1b[201~") << QByteArray("\"$(printf '\\033')\"'[201~'");
    QTest::addRow("DEL and a tab")
        << QByteArray("\x7f\t") << QByteArray("\"$(printf '\\177\\011')\"");
    // U+009B is valid UTF-8 yet still a control, so both its bytes are escaped: 0xC2 as 302 and
    // 0x9B as 233.
    QTest::addRow("a C1 control") << QByteArray("\xc2\x9b")
                                  << QByteArray("\"$(printf '\\302\\233')\"");
    QTest::addRow("right-to-left override")
        << QByteArray("a\xe2\x80\xae") << QByteArray("'a'\"$(printf '\\342\\200\\256')\"");
    QTest::addRow("not UTF-8") << QByteArray("\xff\xc3")
                               << QByteArray("\"$(printf '\\377\\303')\"");
    // A command substitution drops trailing line breaks, so the next byte goes inside the printf
    // to shield them: b is 0x62, octal 142.
    QTest::addRow("a line break takes the byte after it")
        << QByteArray("a\nb") << QByteArray("'a'\"$(printf '\\012\\142')\"");
    QTest::addRow("line breaks take the byte after them")
        << QByteArray("a\n\n'b") << QByteArray("'a'\"$(printf '\\012\\012\\047')\"'b'");
    // Nothing follows the line break to shield it, so ShellWord returns no value.
    QTest::addRow("ending in a line break") << QByteArray("a\n") << QByteArray("-");
}

void TestReplayCommand::shellWord() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, word);
    const std::optional<std::string> got = quorvash::ShellWord(bytes.toStdString());
    QCOMPARE(got ? QByteArray::fromStdString(*got) : QByteArray("-"), word);
}

void TestReplayCommand::commandHoldsPrintableTextOnly() {
    std::vector<std::string> arguments = HostileFolders();
    arguments.insert(arguments.end(), HostileNames().begin(), HostileNames().end());
    // Zero is left out because a program argument cannot contain it. Each byte is tried alone,
    // where it ends the argument, and between two letters, where a line break has a byte after it.
    for (int byte = 1; byte < 256; ++byte) {
        arguments.emplace_back(1, static_cast<char>(byte));
        arguments.push_back("x" + std::string(1, static_cast<char>(byte)) + "y");
    }
    for (const std::string& argument : arguments) {
        const std::string command = quorvash::ReplayCommand(45'296'789, argument);
        QVERIFY2(quorvash::IsUtf8(command), command.c_str());
        QVERIFY2(!quorvash::FirstControl(command), command.c_str());
    }
}

void TestReplayCommand::roundTripThroughShells_data() {
    QTest::addColumn<QByteArray>("set"); // the --set argument, "" for the built-in set
    std::vector<std::string> sets = {""};
    for (const auto& entry : fs::directory_iterator(QUORVASH_BUILD_SETS)) {
        if (entry.path().extension() == ".tsv") {
            sets.push_back(entry.path().stem().string());
        }
    }
    // The built-in set counts as one, so at least three bundled files must be found; a wrong
    // folder fails here instead of quietly testing less.
    QVERIFY(sets.size() >= 4);
    for (const std::string& folder : HostileFolders()) {
        sets.push_back((root_ / "sets" / folder / "set.tsv").string());
    }
    sets.insert(sets.end(), HostileNames().begin(), HostileNames().end());
    for (const std::string& set : sets) {
        QTest::addRow("%s", set.empty() ? "built-in" : set.c_str())
            << QByteArray::fromStdString(set);
    }
}

void TestReplayCommand::roundTripThroughShells() {
    QFETCH(QByteArray, set);
    const std::string argument = set.toStdString();
    const std::string work = (root_ / "work").string();
    for (const auto& [ms, text] : std::vector<std::pair<std::uint32_t, std::string>>{
             {5, "00:00:00.005"}, {45'296'789, "12:34:56.789"}, {86'399'999, "23:59:59.999"}}) {
        std::vector<std::string> direct = {(root_ / "bin/quorvash-names").string(), "--at", text};
        if (!argument.empty()) {
            direct.insert(direct.end(), {"--set", argument});
        }
        const TRun expected = Run(direct, env_, work);
        QCOMPARE(expected.status, 0);
        // Two equally empty outputs would otherwise pass as a match.
        QVERIFY(expected.out.size() > 20);
        const std::string command = quorvash::ReplayCommand(ms, argument);
        // An argument ending in a line break has no shell word, so the command's opening is not
        // checked for it; its output is still compared below.
        if (!argument.ends_with('\n')) {
            QVERIFY2(command.starts_with("quorvash-names --at " + text +
                                         (argument.empty() ? "" : " --set ")),
                     command.c_str());
        }
        for (const char* shell : {"/bin/dash", "/bin/bash"}) {
            const TRun got = Run({shell, "-c", command}, env_, work);
            QVERIFY2(got.status == 0 && got.out == expected.out,
                     (std::string(shell) + " -c " + command + "\n" + got.out).c_str());
        }
    }
    // The children run in work, so a command hidden in a set path would have left its file there.
    QVERIFY2(!fs::exists(root_ / "work/X"), "a set path's code ran");
}

void TestReplayCommand::batchOptionsRoundTrip_data() {
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QByteArray>("used"); // the used-names file's folder under used/
    QTest::addColumn<uint>("count");
    for (const std::string& folder : HostileFolders()) {
        QTest::addRow("used names in %s", folder.c_str())
            << QByteArray() << QByteArray::fromStdString(folder) << 20U;
    }
    QTest::addRow("a set ending in a line break, a plain used path")
        << QByteArray("nl\n") << QByteArray("plain") << 10U;
    QTest::addRow("both ending in line breaks") << QByteArray("nl\n\n") << QByteArray("\n") << 5U;
    QTest::addRow("a set file and used names, both hostile")
        << QByteArray::fromStdString((root_ / "sets" / "it's" / "set.tsv").string())
        << QByteArray("ctrl \x15 \x03 \x7f \x1b[201~ end") << 10U;
}

// --count and --exclude with the set: the command, in dash and bash, prints what the tool
// prints given the same bytes.
void TestReplayCommand::batchOptionsRoundTrip() {
    QFETCH(QByteArray, set);
    QFETCH(QByteArray, used);
    QFETCH(uint, count);
    const std::string work = (root_ / "work").string();
    const fs::path folder = root_ / "used" / used.toStdString();
    fs::create_directories(folder);
    // The file name ends in a line break whenever its folder does, since only then does the whole
    // path end in one.
    const std::string file = (folder / (used.endsWith('\n') ? "used\n" : "used.txt")).string();
    const std::vector<std::string> tool = {(root_ / "bin/quorvash-names").string(), "--at",
                                           "12:34:56.789", "--count", std::to_string(count)};
    std::vector<std::string> withSet = tool;
    if (!set.isEmpty()) {
        withSet.insert(withSet.end(), {"--set", set.toStdString()});
    }
    // This run shows which names the batch holds, and its first two lines become the used-names
    // file. For "A\nB\nC\n" the inner find gives 1 and the outer, starting at 2, gives 3, so the
    // first 4 characters are kept: "A\nB\n".
    const TRun plain = Run(withSet, env_, work);
    QCOMPARE(plain.status, 0);
    // Two names of the batch used: the replay must skip them too.
    Write(file, plain.out.substr(0, plain.out.find('\n', plain.out.find('\n') + 1) + 1));
    withSet.insert(withSet.end(), {"--exclude", file});
    const TRun expected = Run(withSet, env_, work);
    QCOMPARE(expected.status, 0);
    // If the exclusion changed nothing, a replay that lost --exclude would still match.
    QVERIFY(expected.out != plain.out);
    quorvash::TBatchOptions batch;
    batch.Count = count;
    batch.UsedNames = file;
    // The number is the 12:34:56.789 given to the direct runs, in milliseconds; the outputs can
    // only be compared if both name the same time.
    const std::string command =
        quorvash::ReplayCommand(45'296'789, set.toStdString(), {}, false, batch);
    QVERIFY2(quorvash::IsUtf8(command) && !quorvash::FirstControl(command), command.c_str());
    for (const char* shell : {"/bin/dash", "/bin/bash"}) {
        const TRun got = Run({shell, "-c", command}, env_, work);
        QVERIFY2(got.status == 0 && got.out == expected.out,
                 (std::string(shell) + " -c " + command + "\n" + got.out).c_str());
    }
    QVERIFY2(!fs::exists(root_ / "work/X"), "a path's code ran");
}

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestReplayCommand)
#include "tst_replaycommand.moc"
