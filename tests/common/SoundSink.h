// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// A private PulseAudio server with one null sink, and a recorder on the sink's monitor, so that
// what a program plays is heard: for the tests and benchmarks of speech. The server, its
// socket, its cookie and the clients' settings all live in a new folder under /tmp, removed at
// the end; programs reach it through PULSE_SERVER (Environment()).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorvash::test {

class TSoundSink {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 44'100; // mono, 16-bit, as recorded
    static constexpr int kFullScale = 32'768;

    // Starts the server and the recorder; Problem() says why not where either cannot run.
    TSoundSink() {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString recorder = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (server.isEmpty()) {
            problem_ = QStringLiteral("no pulseaudio program (Debian package pulseaudio)");
            return;
        }
        if (recorder.isEmpty()) {
            problem_ = QStringLiteral("no parec program (Debian package pulseaudio-utils)");
            return;
        }
        QByteArray dir = "/tmp/quorvash-sound-XXXXXX";
        if (::mkdtemp(dir.data()) == nullptr) {
            problem_ = QStringLiteral("cannot make a folder in /tmp: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        dir_ = QString::fromLocal8Bit(dir);
        for (const char* sub : {"/home", "/run", "/config", "/state"}) {
            QDir().mkpath(dir_ + QLatin1String(sub));
            ::chmod((dir + sub).constData(), 0700);
        }
        // No client may start a server of its own, wherever it looks for its settings.
        QFile conf(dir_ + QStringLiteral("/client.conf"));
        if (!conf.open(QIODevice::WriteOnly) || conf.write("autospawn = no\n") < 0) {
            problem_ = QStringLiteral("cannot write %1").arg(conf.fileName());
            return;
        }
        conf.close();
        for (const char* sub : {"/home/.config", "/home/.config/pulse"}) {
            QDir().mkpath(dir_ + QLatin1String(sub));
        }
        QFile::copy(conf.fileName(), dir_ + QStringLiteral("/home/.config/pulse/client.conf"));

        server_ = Spawn(server,
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                         QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                         QStringLiteral("module-null-sink sink_name=quorvash format=s16le "
                                        "rate=%1 channels=1")
                             .arg(kRate),
                         QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1")
                             .arg(Socket())},
                        -1, dir_ + QStringLiteral("/server.log"));
        if (server_ <= 0) {
            problem_ = QStringLiteral("cannot start pulseaudio");
            return;
        }
        // Up when the recorder can connect to it.
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < deadline && problem_.isEmpty()) {
            if (Ended(server_)) {
                problem_ = QStringLiteral("pulseaudio could not start: %1").arg(LastLine("server"));
                return;
            }
            if (QFile::exists(Socket()) && StartRecorder(recorder)) {
                return;
            }
            QThread::msleep(20);
        }
        if (problem_.isEmpty()) {
            problem_ = QStringLiteral("pulseaudio did not answer within 15 s: %1")
                           .arg(LastLine("recorder"));
        }
    }

    TSoundSink(const TSoundSink&) = delete;
    TSoundSink& operator=(const TSoundSink&) = delete;

    ~TSoundSink() {
        Stop(recorder_);
        if (reader_.joinable()) {
            reader_.join();
        }
        Stop(server_);
        if (!dir_.isEmpty()) {
            QDir(dir_).removeRecursively();
        }
    }

    // Empty while the server runs and is recorded.
    [[nodiscard]] const QString& Problem() const { return problem_; }

    // The variables a program needs to play to the sink and nowhere else: the server's socket,
    // and a home, settings and cookie of its own in the folder.
    [[nodiscard]] QStringList Variables() const {
        return {QStringLiteral("PULSE_SERVER=unix:") + Socket(),
                QStringLiteral("PULSE_SINK=quorvash"),
                QStringLiteral("PULSE_CLIENTCONFIG=") + dir_ + QStringLiteral("/client.conf"),
                QStringLiteral("PULSE_COOKIE=") + dir_ + QStringLiteral("/cookie"),
                QStringLiteral("HOME=") + dir_ + QStringLiteral("/home"),
                QStringLiteral("XDG_CONFIG_HOME=") + dir_ + QStringLiteral("/config"),
                QStringLiteral("XDG_STATE_HOME=") + dir_ + QStringLiteral("/state"),
                QStringLiteral("XDG_RUNTIME_DIR=") + dir_ + QStringLiteral("/run"),
                // No session bus is looked for, nor one started.
                QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + dir_ +
                    QStringLiteral("/no-bus")};
    }

    // Sets Variables() in this process, for the programs it starts.
    void UseHere() const {
        for (const QString& variable : Variables()) {
            const qsizetype equals = variable.indexOf(QLatin1Char('='));
            qputenv(variable.left(equals).toLatin1().constData(),
                    variable.mid(equals + 1).toLocal8Bit());
        }
    }

    // When the first sample louder than `level` (of kFullScale) was at the sink, among those
    // recorded after `since`: its chunk's arrival less the samples after it in the chunk. None
    // before `timeout` has passed.
    std::optional<Clock::time_point> FirstLoud(Clock::time_point since, int level,
                                               std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        std::size_t chunk = 0;
        do {
            {
                const std::lock_guard lock(mutex_);
                for (; chunk < chunks_.size(); ++chunk) {
                    const auto& [end, at] = chunks_[chunk];
                    if (at < since) {
                        continue;
                    }
                    const std::size_t begin = chunk == 0 ? 0 : chunks_[chunk - 1].first;
                    for (std::size_t i = begin; i < end; ++i) {
                        if (std::abs(int(samples_[i])) > level) {
                            return at - std::chrono::microseconds(static_cast<long>(end - i) *
                                                                  1'000'000 / kRate);
                        }
                    }
                }
            }
            QThread::msleep(1);
        } while (Clock::now() < deadline);
        return std::nullopt;
    }

    // The root mean square, of full scale, of the samples recorded between the two times (by
    // their chunks' arrival), and how many there were.
    std::pair<double, std::size_t> Rms(Clock::time_point from, Clock::time_point to) {
        const std::lock_guard lock(mutex_);
        double sum = 0;
        std::size_t count = 0;
        for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk) {
            const auto& [end, at] = chunks_[chunk];
            if (at < from || at > to) {
                continue;
            }
            for (std::size_t i = chunk == 0 ? 0 : chunks_[chunk - 1].first; i < end; ++i) {
                const double x = double(samples_[i]) / kFullScale;
                sum += x * x;
                ++count;
            }
        }
        return {count == 0 ? 0.0 : std::sqrt(sum / double(count)), count};
    }

    // Waits until the sink has been silent (no sample louder than `level`) for `quiet`, at most
    // `timeout`.
    bool WaitForQuiet(int level, std::chrono::milliseconds quiet,
                      std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            const auto now = Clock::now();
            QThread::msleep(static_cast<unsigned long>(quiet.count()));
            if (!FirstLoud(now, level, std::chrono::milliseconds(0))) {
                return true;
            }
        }
        return false;
    }

private:
    [[nodiscard]] QString Socket() const { return dir_ + QStringLiteral("/native"); }

    QString LastLine(const char* log) const {
        QFile file(dir_ + QLatin1Char('/') + QLatin1String(log) + QStringLiteral(".log"));
        if (!file.open(QIODevice::ReadOnly)) {
            return QStringLiteral("(no log)");
        }
        const QStringList lines =
            QString::fromLocal8Bit(file.readAll()).trimmed().split(QLatin1Char('\n'));
        return lines.back().isEmpty() ? QStringLiteral("(nothing said)") : lines.back();
    }

    // Starts `program` in the folder's environment, its output to `out` (or /dev/null), its
    // errors to `log`; its pid, or -1.
    [[nodiscard]] pid_t Spawn(const QString& program, const QStringList& arguments, int out,
                              const QString& log) const {
        std::vector<std::string> args{program.toStdString()};
        for (const QString& a : arguments) {
            args.push_back(a.toStdString());
        }
        std::vector<std::string> env;
        for (const QString& v : Variables()) {
            env.push_back(v.toStdString());
        }
        env.push_back("PATH=" + qEnvironmentVariable("PATH").toStdString());
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        envp.reserve(env.size() + 1);
        for (std::string& v : env) {
            envp.push_back(v.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (out >= 0) {
            posix_spawn_file_actions_adddup2(&actions, out, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        }
        const QByteArray logPath = log.toLocal8Bit();
        posix_spawn_file_actions_addopen(&actions, 2, logPath.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int failed =
            posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return failed == 0 ? pid : -1;
    }

    // Whether the child has ended, reaping it (its pid then becomes -1).
    static bool Ended(pid_t& pid) {
        if (pid <= 0 || ::waitpid(pid, nullptr, WNOHANG) != 0) {
            pid = -1;
            return true;
        }
        return false;
    }

    static void Stop(pid_t& pid) {
        if (pid <= 0) {
            return;
        }
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (Ended(pid)) {
                return;
            }
            QThread::msleep(10);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // The recorder on the sink's monitor, mono 16-bit at kRate with little buffering, its
    // samples read on a thread of their own; false when it ends at once (no server yet).
    bool StartRecorder(const QString& recorder) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) {
            problem_ = QStringLiteral("no pipe for the recorder");
            return false;
        }
        pid_t pid =
            Spawn(recorder,
                  {QStringLiteral("--device=quorvash.monitor"), QStringLiteral("--format=s16le"),
                   QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=1"),
                   QStringLiteral("--latency-msec=5"), QStringLiteral("--raw")},
                  pipe[1], dir_ + QStringLiteral("/recorder.log"));
        ::close(pipe[1]);
        if (pid <= 0) {
            ::close(pipe[0]);
            problem_ = QStringLiteral("cannot start parec");
            return false;
        }
        // Connected when the first samples come (the monitor of an idle sink sends silence).
        heard_ = false;
        std::thread reader([this, fd = pipe[0]] {
            std::vector<char> buffer(4096);
            QByteArray odd;
            for (;;) {
                const ssize_t n = ::read(fd, buffer.data(), buffer.size());
                if (n <= 0) {
                    if (n < 0 && errno == EINTR) {
                        continue;
                    }
                    break;
                }
                const auto at = Clock::now();
                odd.append(buffer.data(), n);
                const qsizetype whole = odd.size() / 2 * 2;
                {
                    const std::lock_guard lock(mutex_);
                    for (qsizetype i = 0; i < whole; i += 2) {
                        samples_.push_back(static_cast<std::int16_t>(
                            static_cast<quint8>(odd[i]) | (static_cast<quint8>(odd[i + 1]) << 8)));
                    }
                    chunks_.emplace_back(samples_.size(), at);
                }
                odd.remove(0, whole);
                heard_ = true;
            }
            ::close(fd);
        });
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        while (!heard_ && !Ended(pid) && Clock::now() < deadline) {
            QThread::msleep(5);
        }
        if (heard_) {
            recorder_ = pid;
            reader_ = std::move(reader);
            return true;
        }
        Stop(pid);
        reader.join();
        return false;
    }

    QString problem_;
    QString dir_;
    pid_t server_ = -1;
    pid_t recorder_ = -1;
    std::thread reader_;
    std::atomic<bool> heard_ = false;
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::vector<std::pair<std::size_t, Clock::time_point>> chunks_; // end of each, its arrival
};

} // namespace quorvash::test
