// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Documents.h"
#include "document/RtfWriter.h"
#include "output/SaveFile.h"
#include "platform/ErrorBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace quorvash;

namespace {

QString SaveError(const QTextDocument& doc, const QString& path) {
    try {
        output::SaveRtfFile(doc, path);
    } catch (const platform::TQuorvashError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A tmpfs of its own: full disks and read-only folders for real, as root.
class TScratchMount {
public:
    explicit TScratchMount(const QString& folder, const char* options) : folder_(folder) {
        QDir().mkpath(folder);
        mounted_ =
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) == 0;
    }
    // Mounted by a mount program with these arguments (mount with a loop-mounted image, say,
    // or bindfs).
    TScratchMount(QString folder, const QString& program, const QStringList& mountArguments)
        : folder_(std::move(folder)) {
        QProcess mount;
        mount.start(program, mountArguments);
        mounted_ = mount.waitForFinished(60000) && mount.exitStatus() == QProcess::NormalExit &&
                   mount.exitCode() == 0;
    }
    TScratchMount(const TScratchMount&) = delete;
    TScratchMount& operator=(const TScratchMount&) = delete;
    ~TScratchMount() {
        const QByteArray folder = QFile::encodeName(folder_);
        // A FUSE daemon over this mount may still be on its way out: then detached at once and
        // gone when it has.
        if (mounted_ && ::umount(folder.constData()) != 0 && errno == EBUSY) {
            ::umount2(folder.constData(), MNT_DETACH);
        }
    }
    [[nodiscard]] bool Mounted() const { return mounted_; }
    bool MakeReadOnly() {
        return ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString folder_;
    bool mounted_ = false;
};

const QByteArray kOldList = "{\\rtf1 the list saved before}";

// Reads a pipe from an end opened before the writer comes, until the writer has been and gone
// (or `limit` passes); returns what arrived.
QByteArray Drain(int fd, std::chrono::milliseconds limit) {
    QByteArray got;
    bool writerSeen = false;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 50);
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, n);
            writerSeen = true;
        } else if (n == 0 && writerSeen) {
            break;
        }
    }
    return got;
}

// What a save may not change about a file besides, when it succeeds, its content.
struct TFileState {
    bool exists = false;
    QByteArray content;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    nlink_t links = 0;
    QMap<QByteArray, QByteArray> attributes; // ACL and every extended attribute
    bool operator==(const TFileState&) const = default;
};

char* toString(const TFileState& s) {
    QStringList attributes;
    for (auto it = s.attributes.cbegin(); it != s.attributes.cend(); ++it) {
        attributes << QString::fromLatin1(it.key() + '=' + it.value().toHex());
    }
    return QTest::toString(QStringLiteral("%1 %2 bytes mode %3 owner %4:%5 links %6 [%7]")
                               .arg(s.exists ? "file" : "nothing")
                               .arg(s.content.size())
                               .arg(s.mode, 0, 8)
                               .arg(s.owner)
                               .arg(s.group)
                               .arg(s.links)
                               .arg(attributes.join(' ')));
}

TFileState StateOf(const QString& path) {
    TFileState state;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        return state;
    }
    state.exists = true;
    state.content = S_ISREG(st.st_mode) ? Contents(path) : QByteArray();
    state.mode = st.st_mode;
    state.owner = st.st_uid;
    state.group = st.st_gid;
    state.links = st.st_nlink;
    char names[4096];
    const ssize_t size = ::llistxattr(name.constData(), names, sizeof names);
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t n = ::lgetxattr(name.constData(), names + at, value, sizeof value);
        state.attributes.insert(names + at, n >= 0 ? QByteArray(value, n) : QByteArray("?"));
    }
    return state;
}

bool Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        return false;
    }
    if (output != nullptr) {
        *output = process.readAll();
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool Chattr(const QString& flags, const QString& path) {
    return Run(QStringLiteral("chattr"), {flags, path});
}

// A save's outcome as the user would see it: an empty message when saved.
struct TOutcome {
    QString message;
    QString detail;
};

TOutcome SaveHere(const QByteArray& rtf, const QString& path,
                  const output::TSaveHooks& hooks = {}) {
    try {
        output::SaveRtfBytes(rtf, path, hooks);
    } catch (const platform::TQuorvashError& e) {
        return {QString::fromUtf8(e.what()), e.Detail()};
    }
    return {};
}

// The other user some cases save as.
const QString kOtherUser = QStringLiteral("nobody");

uid_t OtherUid() {
    return 65534; // nobody on Debian
}

// Where a case builds its files, and what it lends them.
struct TScratch {
    QString folder;
    QByteArray rtf; // what the save writes
    std::vector<std::unique_ptr<TScratchMount>>* mounts = nullptr;
    [[nodiscard]] QString Path(const QString& name) const { return folder + '/' + name; }
};

// What a case needs beyond a plain user. Each kind runs as a CTest entry of its own, which shows
// as skipped where the machine cannot give it.
enum class TNeeds { Nothing, Root, Fuse };

// One situation a save meets. setUp makes the files and fills in the rest; it returns an
// empty string, or why the case cannot be built on this machine.
struct TFileCase {
    QString user;        // empty: the test's own user; else the user the save runs as
    QString expected;    // empty: saved; else the message, "%1" standing for the absolute path
    int reason = 0;      // for a failure, the errno whose text is the box's detail
    QString name;        // what is saved to, in the folder
    QStringList watched; // names whose state is compared before and after
    QString sharesContentWith; // another name of the same file: it must show the new list
    std::function<QString(TScratch&, TFileCase&)> setUp;
    TNeeds needs = TNeeds::Nothing;
    qint64 peakGrowthLimit = 0; // when set: how much the save may raise this process's peak memory
};

bool SetOwner(const QString& path, uid_t uid, gid_t gid) {
    return ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

bool SetMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool SetUserAttribute(const QString& path, const char* name, const QByteArray& value) {
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(),
                      static_cast<size_t>(value.size()), 0) == 0;
}

bool HardLink(const QString& from, const QString& to) {
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Gives the case's folder a file system that keeps file flags (chattr +i, +a): the one it is
// on, or else a small ext4 image mounted over it. Empty, or why neither works here.
QString WithFileFlags(TScratch& s) {
    if (Run(QStringLiteral("lsattr"), {"-d", s.folder})) {
        return {};
    }
    const QString image = s.folder + ".ext4";
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20)) {
        return "cannot make an ext4 image";
    }
    file.close();
    if (!Run(QStringLiteral("mkfs.ext4"), {"-q", "-F", image})) {
        return "this file system keeps no file flags and mkfs.ext4 (e2fsprogs) failed";
    }
    s.mounts->push_back(std::make_unique<TScratchMount>(
        s.folder, QStringLiteral("mount"), QStringList{"-o", "loop", image, s.folder}));
    return s.mounts->back()->Mounted() && SetMode(s.folder, 0755)
               ? QString()
               : "this file system keeps no file flags and an ext4 image cannot be mounted here";
}

bool GrantOtherUserWrite(const QString& path) {
    return Run(QStringLiteral("setfacl"), {"-m", "u:" + kOtherUser + ":rw", path});
}

// Fills the file system holding `folder` to the last byte.
void FillDisk(const QString& folder) {
    QFile filler(folder + "/filler");
    if (!filler.open(QIODevice::WriteOnly)) {
        return;
    }
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    QFile small(folder + "/filler-tail");
    if (small.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        while (small.write("f", 1) == 1) {
        }
    }
}

// Makes a symbolic link as the other user, as a stranger sharing a folder would.
QString PlantLink(const QString& target, const QString& link) {
    QByteArray output;
    return Run(QStringLiteral("setpriv"),
               {"--reuid=" + kOtherUser, "--regid=" + QString::number(OtherUid()), "--clear-groups",
                "--", "ln", "-s", target, link},
               &output)
               ? QString()
               : "the other user cannot make a link here: " + QString::fromLocal8Bit(output);
}

// A folder anyone may write to, sticky as /tmp is, owned by `owner`, and in it a folder of the
// saver's own that nobody else may enter, with the saver's file "private/secret.rtf" in it.
QString SharedFolder(TScratch& s, uid_t owner) {
    const gid_t group = owner == ::geteuid() ? ::getegid() : owner;
    if (!SetOwner(s.folder, owner, group) || !SetMode(s.folder, 01777) ||
        !QDir(s.folder).mkdir("private") || !SetMode(s.Path("private"), 0700)) {
        return "cannot make a shared sticky folder";
    }
    WriteFile(s.Path("private/secret.rtf"), kOldList);
    return SetMode(s.Path("private/secret.rtf"), 0600) ? QString() : "cannot close the file";
}

// Puts a FUSE file system (bindfs, which has no unnamed temporary files) over the case's folder.
QString OnFuse(TScratch& s) {
    const QString source = s.folder + ".source";
    if (!QDir().mkpath(source) || !SetMode(source, 0755)) {
        return "cannot make the folder bindfs mirrors";
    }
    s.mounts->push_back(std::make_unique<TScratchMount>(s.folder, QStringLiteral("bindfs"),
                                                        QStringList{source, s.folder}));
    return s.mounts->back()->Mounted() ? QString() : "bindfs cannot mount a FUSE file system here";
}

// This process's peak memory (VmHWM) in bytes, or -1.
qint64 PeakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return -1;
}

// Lets the peak start again from the memory in use now.
bool ResetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

QList<std::pair<const char*, TFileCase>> FileCases() {
    const QByteArray old = kOldList + QByteArray(20000, '.');
    auto existing = [old](const QString& name, mode_t mode, uid_t owner) {
        return [=](TScratch& s, TFileCase& c) -> QString {
            WriteFile(s.Path(name), old);
            // Owner 0 stands for the test's own user.
            const uid_t uid = owner == 0 ? ::geteuid() : owner;
            const gid_t gid = owner == 0 ? ::getegid() : owner;
            if (!SetMode(s.Path(name), mode) || !SetOwner(s.Path(name), uid, gid)) {
                return "cannot set the file's mode or owner";
            }
            c.watched = {name};
            return {};
        };
    };
    QList<std::pair<const char*, TFileCase>> cases;
    auto add = [&](const char* row, TFileCase c) { cases.append({row, std::move(c)}); };
    auto addAsRoot = [&](const char* row, TFileCase c) {
        c.needs = TNeeds::Root;
        add(row, std::move(c));
    };
    auto addOnFuse = [&](const char* row, TFileCase c) {
        c.needs = TNeeds::Fuse;
        add(row, std::move(c));
    };

    add("new file",
        {{}, {}, 0, "new.rtf", {}, {}, [](TScratch&, TFileCase&) { return QString(); }});
    add("own file keeps mode, group, ACL and user attributes",
        {{}, {}, 0, "own.rtf", {}, {}, [old](TScratch& s, TFileCase& c) -> QString {
             const QString path = s.Path("own.rtf");
             WriteFile(path, old);
             // Root gives the file a group of its own, "users", which the new file must get too.
             const gid_t group = ::geteuid() == 0 ? 100 : ::getegid();
             if (!SetMode(path, 0640) || !SetOwner(path, ::geteuid(), group) ||
                 !GrantOtherUserWrite(path) ||
                 !SetUserAttribute(path, "user.origin", "typed by hand")) {
                 return "no ACL or user attributes here";
             }
             c.watched = {"own.rtf"};
             return {};
         }});
    addAsRoot("own file in a set-group-ID folder of another group keeps its group",
              {{}, {}, 0, "grouped.rtf", {}, {}, [existing](TScratch& s, TFileCase& c) -> QString {
                   if (::geteuid() != 0 || !SetOwner(s.folder, 0, 100) ||
                       !SetMode(s.folder, 02775)) {
                       return "giving a folder another group needs root";
                   }
                   return existing("grouped.rtf", 0644, 0)(s, c);
               }});
    add("hard link: both names show the new list",
        {{}, {}, 0, "a.rtf", {}, "b.rtf", [old](TScratch& s, TFileCase& c) -> QString {
             WriteFile(s.Path("a.rtf"), old);
             if (!HardLink(s.Path("a.rtf"), s.Path("b.rtf"))) {
                 return "no hard links here";
             }
             c.watched = {"a.rtf", "b.rtf"};
             return {};
         }});
    addAsRoot("another user's writable file in a sticky folder stays theirs",
              {{}, {}, 0, "theirs.rtf", {}, {}, [existing](TScratch& s, TFileCase& c) -> QString {
                   if (!SetMode(s.folder, 01777)) {
                       return "cannot make the folder sticky";
                   }
                   return existing("theirs.rtf", 0666, OtherUid())(s, c);
               }});
    addAsRoot(
        "as another user: a world-writable file in a sticky folder",
        {kOtherUser, {}, 0, "shared.rtf", {}, {}, [existing](TScratch& s, TFileCase& c) -> QString {
             if (!SetMode(s.folder, 01777)) {
                 return "cannot make the folder sticky";
             }
             return existing("shared.rtf", 0666, 0)(s, c);
         }});
    addAsRoot(
        "as another user: own file in a folder closed to writing",
        {kOtherUser, {}, 0, "mine.rtf", {}, {}, [existing](TScratch& s, TFileCase& c) -> QString {
             const QString made = existing("mine.rtf", 0644, OtherUid())(s, c);
             return !made.isEmpty() || SetMode(s.folder, 0555) ? made : "cannot close the folder";
         }});
    addAsRoot("as another user: write granted by an ACL",
              {kOtherUser,
               {},
               0,
               "granted.rtf",
               {},
               {},
               [existing](TScratch& s, TFileCase& c) -> QString {
                   const QString made = existing("granted.rtf", 0644, 0)(s, c);
                   return !made.isEmpty() || GrantOtherUserWrite(s.Path("granted.rtf"))
                              ? made
                              : "no ACLs here";
               }});
    addAsRoot("folder made immutable, file writable",
              {{}, {}, 0, "kept.rtf", {}, {}, [existing](TScratch& s, TFileCase& c) -> QString {
                   if (QString why = WithFileFlags(s); !why.isEmpty()) {
                       return why;
                   }
                   const QString made = existing("kept.rtf", 0644, 0)(s, c);
                   return !made.isEmpty() || Chattr("+i", s.folder)
                              ? made
                              : "chattr +i needs root and a file system with file flags";
               }});
    add("existing file with a 255-byte name", {{},
                                               {},
                                               0,
                                               QString(251, 'n') + ".rtf",
                                               {},
                                               {},
                                               [existing](TScratch& s, TFileCase& c) -> QString {
                                                   return existing(c.name, 0644, 0)(s, c);
                                               }});
    add("existing file with a CJK name of 253 bytes",
        {{},
         {},
         0,
         QString(83, QChar(0x68EE)) + ".rtf",
         {},
         {},
         [existing](TScratch& s, TFileCase& c) -> QString {
             return existing(c.name, 0644, 0)(s, c);
         }});
    add("new file with a 255-byte name",
        {{}, {}, 0, QString(255, 'l'), {}, {}, [](TScratch&, TFileCase&) { return QString(); }});
    addAsRoot("full disk, the new list fits where the old one was",
              {{}, {}, 0, "roomy.rtf", {}, {}, [](TScratch& s, TFileCase& c) -> QString {
                   s.mounts->push_back(std::make_unique<TScratchMount>(s.folder, "size=256k"));
                   if (!s.mounts->back()->Mounted()) {
                       return "mounting a tmpfs needs root";
                   }
                   WriteFile(s.Path("roomy.rtf"), s.rtf + QByteArray(16384, ' '));
                   FillDisk(s.folder);
                   c.watched = {"roomy.rtf"};
                   return {};
               }});

    // Refused: the message, the reason, and every watched file as it was.
    add("symbolic-link loop",
        {{}, "Cannot create file %1", ELOOP, "a.rtf", {}, {}, [](TScratch& s, TFileCase& c) {
             QFile::link("b.rtf", s.Path("a.rtf"));
             QFile::link("a.rtf", s.Path("b.rtf"));
             c.watched = {"a.rtf", "b.rtf"};
             return QString();
         }});
    addAsRoot("as another user: a read-only file of their own",
              {kOtherUser,
               "Cannot create file %1",
               EACCES,
               "locked.rtf",
               {},
               {},
               [existing](TScratch& s, TFileCase& c) {
                   return existing("locked.rtf", 0444, OtherUid())(s, c);
               }});
    addAsRoot("immutable file",
              {{},
               "Cannot create file %1",
               EPERM,
               "fixed.rtf",
               {},
               {},
               [existing](TScratch& s, TFileCase& c) -> QString {
                   if (QString why = WithFileFlags(s); !why.isEmpty()) {
                       return why;
                   }
                   const QString made = existing("fixed.rtf", 0644, 0)(s, c);
                   return !made.isEmpty() || Chattr("+i", s.Path("fixed.rtf"))
                              ? made
                              : "chattr +i needs root and a file system with file flags";
               }});
    addAsRoot("append-only file",
              {{},
               "Cannot create file %1",
               EPERM,
               "log.rtf",
               {},
               {},
               [existing](TScratch& s, TFileCase& c) -> QString {
                   if (QString why = WithFileFlags(s); !why.isEmpty()) {
                       return why;
                   }
                   const QString made = existing("log.rtf", 0644, 0)(s, c);
                   return !made.isEmpty() || Chattr("+a", s.Path("log.rtf"))
                              ? made
                              : "chattr +a needs root and a file system with file flags";
               }});
    add("missing folder", {{},
                           "Cannot create file %1",
                           ENOENT,
                           "missing/names.rtf",
                           {},
                           {},
                           [](TScratch&, TFileCase&) { return QString(); }});
    add("a folder of that name",
        {{}, "Cannot create file %1", EISDIR, "folder.rtf", {}, {}, [](TScratch& s, TFileCase& c) {
             QDir(s.folder).mkdir("folder.rtf");
             WriteFile(s.Path("folder.rtf/inside.rtf"), kOldList);
             c.watched = {"folder.rtf", "folder.rtf/inside.rtf"};
             return QString();
         }});
    addAsRoot("read-only file system",
              {{},
               "Cannot create file %1",
               EROFS,
               "names.rtf",
               {},
               {},
               [old](TScratch& s, TFileCase& c) -> QString {
                   s.mounts->push_back(std::make_unique<TScratchMount>(s.folder, "size=256k"));
                   if (!s.mounts->back()->Mounted()) {
                       return "mounting a tmpfs needs root";
                   }
                   WriteFile(s.Path("names.rtf"), old);
                   c.watched = {"names.rtf"};
                   return s.mounts->back()->MakeReadOnly() ? QString() : "cannot remount read-only";
               }});
    addAsRoot("full disk, a hard-linked file too small for the new list",
              {{},
               "Failed to Save Stream",
               ENOSPC,
               "small.rtf",
               {},
               {},
               [](TScratch& s, TFileCase& c) -> QString {
                   s.mounts->push_back(std::make_unique<TScratchMount>(s.folder, "size=256k"));
                   if (!s.mounts->back()->Mounted()) {
                       return "mounting a tmpfs needs root";
                   }
                   WriteFile(s.Path("small.rtf"), kOldList);
                   if (!HardLink(s.Path("small.rtf"), s.Path("other.rtf"))) {
                       return "no hard links here";
                   }
                   FillDisk(s.folder);
                   c.watched = {"small.rtf", "other.rtf"};
                   return {};
               }});

    // Links in a shared sticky folder: followed only when the saver or the folder's owner made
    // them, as the kernel's protected_symlinks rule has it, whatever the machine's setting.
    addAsRoot("link another user planted in a sticky folder, to the saver's file",
              {{},
               "Cannot create file %1",
               EACCES,
               "names.rtf",
               {},
               {},
               [](TScratch& s, TFileCase& c) -> QString {
                   c.watched = {"names.rtf", "private/secret.rtf"};
                   const QString why = SharedFolder(s, ::geteuid());
                   return why.isEmpty() ? PlantLink(s.Path("private/secret.rtf"), s.Path(c.name))
                                        : why;
               }});
    addAsRoot("dangling link another user planted in a sticky folder",
              {{},
               "Cannot create file %1",
               EACCES,
               "names.rtf",
               {},
               {},
               [](TScratch& s, TFileCase& c) -> QString {
                   c.watched = {"names.rtf", "private/made.rtf"};
                   const QString why = SharedFolder(s, ::geteuid());
                   return why.isEmpty() ? PlantLink("private/made.rtf", s.Path(c.name)) : why;
               }});
    addAsRoot("link to a folder another user planted in a sticky folder",
              {{},
               "Cannot create file %1",
               EACCES,
               "docs/names.rtf",
               {},
               {},
               [](TScratch& s, TFileCase& c) -> QString {
                   c.watched = {"docs", "private/names.rtf"};
                   const QString why = SharedFolder(s, ::geteuid());
                   return why.isEmpty() ? PlantLink(s.Path("private"), s.Path("docs")) : why;
               }});
    addAsRoot("link the sticky folder's owner made is followed",
              {{},
               {},
               0,
               "theirs.rtf",
               {},
               "private/secret.rtf",
               [](TScratch& s, TFileCase& c) -> QString {
                   c.watched = {"private/secret.rtf"};
                   const QString why = SharedFolder(s, OtherUid());
                   return why.isEmpty() ? PlantLink("private/secret.rtf", s.Path(c.name)) : why;
               }});
    add("own link in a sticky folder is followed",
        {{}, {}, 0, "mine.rtf", {}, "private/secret.rtf", [](TScratch& s, TFileCase& c) -> QString {
             c.watched = {"private/secret.rtf"};
             const QString why = SharedFolder(s, ::geteuid());
             return why.isEmpty() && !QFile::link("private/secret.rtf", s.Path(c.name))
                        ? "cannot make a link"
                        : why;
         }});

    // A file the saver may write but not read has no copy to put back: a full disk is found
    // before its first byte changes.
    addAsRoot("as another user: a write-only file on a full disk",
              {kOtherUser,
               "Failed to Save Stream",
               ENOSPC,
               "drop.rtf",
               {},
               {},
               [](TScratch& s, TFileCase& c) -> QString {
                   s.mounts->push_back(std::make_unique<TScratchMount>(s.folder, "size=256k"));
                   if (!s.mounts->back()->Mounted()) {
                       return "mounting a tmpfs needs root";
                   }
                   WriteFile(s.Path(c.name), kOldList);
                   FillDisk(s.folder);
                   c.watched = {c.name};
                   return SetMode(s.Path(c.name), 0622) ? QString() : "cannot set the mode";
               }});
    addAsRoot("as another user: a write-only file",
              {kOtherUser, {}, 0, "drop.rtf", {}, {}, [existing](TScratch& s, TFileCase& c) {
                   return existing(c.name, 0622, 0)(s, c);
               }});

    // Written in place with a rollback of only the bytes the new list covers.
    TFileCase huge{{}, {}, 0, "huge.rtf", {}, "twin.rtf", [](TScratch& s, TFileCase&) -> QString {
                       QFile file(s.Path("huge.rtf"));
                       if (!file.open(QIODevice::WriteOnly) ||
                           file.write(kOldList) != kOldList.size() ||
                           !file.resize(qint64{3} << 30)) {
                           return "no room for a 3 GiB sparse file here";
                       }
                       file.close();
                       return HardLink(s.Path("huge.rtf"), s.Path("twin.rtf"))
                                  ? QString()
                                  : "no hard links here";
                   }};
    huge.peakGrowthLimit = qint64{256} << 20;
    add("3 GiB sparse hard-linked file, in bounded memory", huge);

    // No unnamed temporary files: a named one, never left behind, never replacing a new file.
    addOnFuse("FUSE: over an existing file",
              {{}, {}, 0, "names.rtf", {}, {}, [existing](TScratch& s, TFileCase& c) -> QString {
                   const QString why = OnFuse(s);
                   return why.isEmpty() ? existing(c.name, 0640, 0)(s, c) : why;
               }});
    addOnFuse("FUSE: a new file",
              {{}, {}, 0, "new.rtf", {}, {}, [](TScratch& s, TFileCase&) { return OnFuse(s); }});
    return cases;
}

} // namespace

// The table of file situations, the cases of one kind (TNeeds) at a time.
class TFileSituations : public QObject {
    Q_OBJECT

public:
    explicit TFileSituations(TNeeds needs) : needs_(needs) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fileSituations_data();
    void fileSituations();

protected:
    // Runs this program's save mode as `user` (empty: in this process).
    TOutcome SaveAs(const QString& user, const QByteArray& rtf, const QString& path);
    QProcess* StartHelper(const QStringList& arguments);

    TNeeds needs_;
    std::unique_ptr<QTemporaryDir> dir_;
    QTextDocument batch_;
    QByteArray rtf_;
    // A copy of this program where any user can run it, for saves as another user.
    QTemporaryDir helper_;
    QString helperProgram_;
    std::vector<std::unique_ptr<TScratchMount>> mounts_;
};

class TestSaveFile : public TFileSituations {
    Q_OBJECT

public:
    TestSaveFile() : TFileSituations(TNeeds::Nothing) {}

private slots:
    void killDuringALargeSaveLeavesNothing();
    void abandonedSaveLeavesTheOldFile_data();
    void abandonedSaveLeavesTheOldFile();
    void concurrentInPlaceSavesTakeTurns();
    void stalledPipeEndsTheSaveCallingBackMeanwhile();
    void shouldStopLeavesTheOldFile_data();
    void shouldStopLeavesTheOldFile();
    void stopWhileTheRtfIsBuiltWritesNothing();
    void documentChangedWhileBuiltIsSavedAsItIsNow();
    void writesTheDocumentAsRtf_data();
    void writesTheDocumentAsRtf();
    void replacesAnExistingFileKeepingItsPermissions();
    void writesThroughSymbolicLinks();
    void refusesPathsThatCannotBeCreated();
    void failedWriteLeavesTheOldFileOnAFullDisk();
    void readOnlyFolderKeepsTheOldFile();
    void deviceThatRefusesWrites();
    void pipeIsWrittenInPlaceOrRefusedWithoutAReader();
};

// Where the file system has no unnamed temporary files (a FUSE mount by bindfs).
class TestSaveFileOnFuse : public TFileSituations {
    Q_OBJECT

public:
    TestSaveFileOnFuse() : TFileSituations(TNeeds::Fuse) {}

private slots:
    void killedSaveLeavesNothingAfterTheNextSave();
    void newFileMadeMeanwhileIsKept();
    void unreadableFileWithoutReservedRoomSaysItsContentIsLost();
};

void TFileSituations::initTestCase() {
    QVERIFY(helper_.isValid());
    QVERIFY(SetMode(helper_.path(), 0755));
    helperProgram_ = helper_.filePath("save-helper");
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), helperProgram_));
    QVERIFY(SetMode(helperProgram_, 0755));
    QTextDocument big;
    QList<test::TLine> lines;
    for (int i = 0; i < 300; ++i) {
        lines.append({QStringLiteral("Ael'thas Quorin %1").arg(i), "Comic Sans MS", 13});
    }
    test::AppendLines(big, lines);
    rtf_ = document::ToRtf(big);
}

void TFileSituations::cleanup() {
    mounts_.clear();
    if (dir_ != nullptr) {
        Run(QStringLiteral("chattr"), {"-R", "-i", "-a", dir_->path()});
        SetMode(dir_->path(), 0700);
    }
    dir_.reset();
}

TOutcome TFileSituations::SaveAs(const QString& user, const QByteArray& rtf, const QString& path) {
    if (user.isEmpty()) {
        return SaveHere(rtf, path);
    }
    const QString input = helper_.filePath("input.rtf");
    WriteFile(input, rtf);
    SetMode(input, 0644);
    QByteArray output;
    const bool ran = Run(QStringLiteral("setpriv"),
                         {"--reuid=" + user, "--regid=" + QString::number(OtherUid()),
                          "--clear-groups", "--", helperProgram_, "--save", input, path},
                         &output);
    if (!ran) {
        return {"the helper did not run: " + QString::fromLocal8Bit(output), {}};
    }
    const QStringList lines = QString::fromLocal8Bit(output).split('\n');
    if (lines.value(0) == QLatin1String("saved")) {
        return {};
    }
    return {lines.value(0), lines.value(1)};
}

QProcess* TFileSituations::StartHelper(const QStringList& arguments) {
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(helperProgram_, arguments);
    return process;
}

void TFileSituations::fileSituations_data() {
    QTest::addColumn<int>("index");
    const auto cases = FileCases();
    for (int i = 0; i < cases.size(); ++i) {
        if (cases[i].second.needs == needs_) {
            QTest::addRow("%s", cases[i].first) << i;
        }
    }
}

// Every situation: saved where writing the file's content would succeed, with nothing about
// the file changed but its content; otherwise the exact message with the system's reason, and
// every file exactly as it was. Never a temporary file left over.
void TFileSituations::fileSituations() {
    QFETCH(int, index);
    TFileCase c = FileCases()[index].second;
    if (!c.user.isEmpty() &&
        (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())) {
        QSKIP("saving as another user needs root and setpriv (util-linux)");
    }
    TScratch scratch{dir_->filePath("case"), rtf_, &mounts_};
    QVERIFY(QDir().mkpath(scratch.folder));
    QVERIFY(SetMode(dir_->path(), 0755));
    QVERIFY(SetMode(scratch.folder, 0755));
    if (const QString why = c.setUp(scratch, c); !why.isEmpty()) {
        QSKIP(qPrintable(why));
    }
    const QString path = scratch.Path(c.name);
    QMap<QString, TFileState> before;
    for (const QString& name : c.watched) {
        before.insert(name, StateOf(scratch.Path(name)));
    }
    const QStringList entriesBefore = Entries(scratch.folder);
    qint64 peakBefore = 0;
    if (c.peakGrowthLimit > 0) {
        QVERIFY(c.user.isEmpty());
        QVERIFY(ResetPeakMemory());
        peakBefore = PeakMemory();
        QVERIFY(peakBefore > 0);
    }

    const TOutcome got = SaveAs(c.user, rtf_, path);

    if (c.peakGrowthLimit > 0) {
        const qint64 growth = PeakMemory() - peakBefore;
        QVERIFY2(growth < c.peakGrowthLimit,
                 qPrintable(QStringLiteral("peak memory grew by %1 MiB").arg(growth >> 20)));
    }
    if (c.expected.isEmpty()) {
        QVERIFY2(got.message.isEmpty(), qPrintable(got.message + " / " + got.detail));
        QCOMPARE(Contents(path), rtf_);
        if (!c.sharesContentWith.isEmpty()) {
            QCOMPARE(Contents(scratch.Path(c.sharesContentWith)), rtf_);
        }
        for (const QString& name : c.watched) {
            TFileState want = before.value(name);
            if (name == c.name || name == c.sharesContentWith) {
                want.content = rtf_;
            }
            QCOMPARE(StateOf(scratch.Path(name)), want);
        }
        QStringList entries = entriesBefore;
        if (!entries.contains(c.name)) {
            entries.append(c.name);
            entries.sort();
        }
        QCOMPARE(Entries(scratch.folder), entries);
    } else {
        QCOMPARE(got.message, c.expected.contains("%1") ? c.expected.arg(path) : c.expected);
        QCOMPARE(got.detail, QString::fromLocal8Bit(std::strerror(c.reason)));
        for (const QString& name : c.watched) {
            QCOMPARE(StateOf(scratch.Path(name)), before.value(name));
        }
        QCOMPARE(Entries(scratch.folder), entriesBefore);
    }
}

namespace {

// Sends `signal` to the saving child as soon as it has content on its way into a file in
// `folder` other than `path`, while the save is still writing or flushing. False when the save
// ended before it could be caught.
bool SignalWhileWritingATemporaryFile(QProcess& child, const QString& folder, const QString& path,
                                      int signal) {
    if (!child.waitForStarted()) {
        return false;
    }
    const QString fds = QStringLiteral("/proc/%1/fd").arg(child.processId());
    for (int i = 0; i < 20000 && child.state() == QProcess::Running; ++i) {
        for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
            const QString target = QFile::symLinkTarget(fds + '/' + fd);
            struct stat st {};
            if (target.startsWith(folder) && target != path &&
                ::stat(QFile::encodeName(fds + '/' + fd).constData(), &st) == 0 && st.st_size > 0) {
                return ::kill(static_cast<pid_t>(child.processId()), signal) == 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool KillWhileWritingATemporaryFile(QProcess& child, const QString& folder, const QString& path) {
    return SignalWhileWritingATemporaryFile(child, folder, path, SIGKILL) &&
           child.waitForFinished(60000) && child.exitStatus() == QProcess::CrashExit;
}

QStringList TemporaryFiles(const QString& folder) {
    return Entries(folder).filter(QRegularExpression(QStringLiteral(R"(^\.qv.*\.tmp$)")));
}

} // namespace

void TestSaveFile::killDuringALargeSaveLeavesNothing() {
    const QString folder = dir_->filePath("big");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/big.rtf";
    WriteFile(path, kOldList);
    QProcess* child = StartHelper({"--save-large", path, "256"});
    QVERIFY2(KillWhileWritingATemporaryFile(*child, folder, path),
             "the save ended before it could be caught writing");
    QCOMPARE(Entries(folder), QStringList{"big.rtf"});
    QCOMPARE(Contents(path), kOldList);
}

// Two saves writing one file in place at once: the second waits a moment, then says another
// program is writing the file; the first goes on, and the file holds its content whole.
void TestSaveFile::concurrentInPlaceSavesTakeTurns() {
    const QString folder = dir_->filePath("both");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/names.rtf";
    WriteFile(path, kOldList);
    // Hard-linked, so that both saves write into the file itself.
    QVERIFY(HardLink(path, folder + "/other.rtf"));
    constexpr int kFirstMegabytes = 128;
    QProcess* first = StartHelper({"--save-large", path, QString::number(kFirstMegabytes)});
    QVERIFY(first->waitForStarted());
    const auto firstPid = static_cast<pid_t>(first->processId());
    // The first is stopped while it holds the file, so the second surely comes in its middle.
    const int probe = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(probe >= 0);
    auto locked = [probe] {
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        return ::fcntl(probe, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    };
    bool stopped = false;
    for (int i = 0; i < 20000 && !stopped && first->state() == QProcess::Running; ++i) {
        stopped = locked() && ::kill(firstPid, SIGSTOP) == 0;
        if (!stopped) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ::close(probe);
    QVERIFY2(stopped, "the first save ended before it could be caught writing");

    const TOutcome second = SaveHere(rtf_, path);
    ::kill(firstPid, SIGCONT);
    QVERIFY(first->waitForFinished(60000));
    QCOMPARE(second.message, "Cannot create file " + path);
    QCOMPARE(second.detail, QStringLiteral("Another program is writing the file."));
    QCOMPARE(QString::fromLocal8Bit(first->readAll()).split('\n').value(0),
             QStringLiteral("saved"));
    QVERIFY(Contents(path) == QByteArray(qsizetype{kFirstMegabytes} << 20, 'x'));

    // Once the first is done the file is free again.
    QCOMPARE(SaveHere(rtf_, path).message, QString());
    QCOMPARE(Contents(folder + "/other.rtf"), rtf_);
}

void TestSaveFile::abandonedSaveLeavesTheOldFile_data() {
    QTest::addColumn<bool>("linked");
    QTest::addRow("replaced through a temporary file") << false;
    QTest::addRow("written in place") << true;
}

// The program ending (a signal) stops a save in flight: the old file stays as it was.
void TestSaveFile::abandonedSaveLeavesTheOldFile() {
    QFETCH(bool, linked);
    const QString folder = dir_->filePath("ending");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/names.rtf";
    WriteFile(path, kOldList);
    QStringList entries{"names.rtf"};
    if (linked) {
        QVERIFY(HardLink(path, folder + "/other.rtf"));
        entries.prepend("other.rtf");
        entries.sort();
    }
    QProcess* child = StartHelper({"--save-abandoned", path, "64"});
    QVERIFY(child->waitForFinished(60000));
    const QStringList lines = QString::fromLocal8Bit(child->readAll()).split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("Failed to Save Stream"));
    QCOMPARE(lines.value(1), QString::fromLocal8Bit(std::strerror(ECANCELED)));
    QCOMPARE(Entries(folder), entries);
    QCOMPARE(Contents(path), kOldList);
}

// A reader that never reads: the save gives up after the stall limit with the message and
// the reason, and it went on calling back all the while (the caller's window repaints there).
void TestSaveFile::stalledPipeEndsTheSaveCallingBackMeanwhile() {
    const QString fifo = dir_->filePath("stalled.fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int readEnd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(readEnd >= 0);

    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> calls;
    output::TSaveHooks hooks;
    hooks.betweenSlices = [&] { calls.push_back(Clock::now()); };
    const auto previous = output::StallLimit();
    output::SetStallLimit(std::chrono::milliseconds(1000));
    const auto start = Clock::now();
    TOutcome got;
    try {
        output::SaveRtfBytes(QByteArray(1 << 20, 'x'), fifo, hooks);
    } catch (const platform::TQuorvashError& e) {
        got = {QString::fromUtf8(e.what()), e.Detail()};
    }
    const auto end = Clock::now();
    output::SetStallLimit(previous);
    ::close(readEnd);

    QCOMPARE(got.message, QStringLiteral("Failed to Save Stream"));
    QVERIFY2(got.detail.contains("seconds"), qPrintable(got.detail));
    // Called back throughout the wait, never more than a fifth of a second apart.
    QVERIFY(calls.size() >= 5);
    auto last = start;
    for (const auto& call : calls) {
        QVERIFY2(call - last < std::chrono::milliseconds(200), "no call back for a while");
        last = call;
    }
    QVERIFY2(end - last < std::chrono::milliseconds(200), "no call back near the end");
}

void TestSaveFile::shouldStopLeavesTheOldFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("replaced through a temporary file") << "temporary";
    QTest::addRow("written in place") << "in place";
    QTest::addRow("a pipe nobody reads") << "pipe";
}

// The caller says stop (its window was closed) some calls into the write: the save ends with
// the cancelled reason, the old file as it was and nothing else in the folder. The stall limit
// is ten minutes here, so only the stop can have ended the pipe's save.
void TestSaveFile::shouldStopLeavesTheOldFile() {
    QFETCH(QString, kind);
    const QString folder = dir_->filePath("stopping");
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + "/names.rtf";
    QStringList entries{"names.rtf"};
    int readEnd = -1;
    if (kind == "pipe") {
        path = folder + "/names.fifo";
        entries = {"names.fifo"};
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        readEnd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(readEnd >= 0);
    } else {
        WriteFile(path, kOldList);
    }
    if (kind == "in place") {
        QVERIFY(HardLink(path, folder + "/other.rtf"));
        entries = {"names.rtf", "other.rtf"};
    }
    int calls = 0;
    bool askedAfterStop = false;
    output::TSaveHooks hooks;
    hooks.betweenSlices = [&] { ++calls; };
    hooks.shouldStop = [&] {
        askedAfterStop = askedAfterStop || calls >= 3;
        return calls >= 3;
    };
    const auto previous = output::StallLimit();
    output::SetStallLimit(std::chrono::minutes(10));
    TOutcome got;
    try {
        output::SaveRtfBytes(QByteArray(qsizetype{64} << 20, 'x'), path, hooks);
    } catch (const platform::TQuorvashError& e) {
        got = {QString::fromUtf8(e.what()), e.Detail()};
    }
    output::SetStallLimit(previous);
    if (readEnd >= 0) {
        ::close(readEnd);
    }
    QCOMPARE(got.message, QStringLiteral("Failed to Save Stream"));
    QCOMPARE(got.detail, QString::fromLocal8Bit(std::strerror(ECANCELED)));
    QVERIFY(askedAfterStop);
    QVERIFY2(calls < 20, "the save went on long after it was told to stop");
    QCOMPARE(Entries(folder), entries);
    if (kind != "pipe") {
        QCOMPARE(Contents(path), kOldList);
    }
}

namespace {

// A document whose RTF takes many of the writer's chunks to build.
void FillLarge(QTextDocument& document) {
    QTextCursor cursor(&document);
    for (int i = 0; i < 20000; ++i) {
        cursor.insertText(QStringLiteral("Rua-lar (Star)(Shine) line %1").arg(i));
        cursor.insertBlock();
    }
}

} // namespace

// A stop asked for while the RTF is still being built: nothing is written at all.
void TestSaveFile::stopWhileTheRtfIsBuiltWritesNothing() {
    QTextDocument document;
    FillLarge(document);
    const QString folder = dir_->filePath("building");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/names.rtf";
    WriteFile(path, kOldList);
    int calls = 0;
    output::TSaveHooks hooks;
    hooks.betweenSlices = [&] { ++calls; };
    hooks.shouldStop = [&] { return calls >= 2; };
    TOutcome got;
    try {
        output::SaveRtfFile(document, path, hooks);
    } catch (const platform::TQuorvashError& e) {
        got = {QString::fromUtf8(e.what()), e.Detail()};
    }
    QCOMPARE(got.message, QStringLiteral("Failed to Save Stream"));
    QCOMPARE(got.detail, QString::fromLocal8Bit(std::strerror(ECANCELED)));
    QCOMPARE(calls, 2);
    QCOMPARE(Entries(folder), QStringList{"names.rtf"});
    QCOMPARE(Contents(path), kOldList);
}

// The document changed from a call back while its RTF was built (the caller's window is alive
// then): the file holds the document as it is after the change, never a mix.
void TestSaveFile::documentChangedWhileBuiltIsSavedAsItIsNow() {
    QTextDocument document;
    FillLarge(document);
    const QString path = dir_->filePath("changed.rtf");
    int calls = 0;
    output::TSaveHooks hooks;
    hooks.betweenSlices = [&] {
        if (++calls == 2) {
            QTextCursor start(&document);
            start.insertText(QStringLiteral("typed meanwhile "));
        }
    };
    output::SaveRtfFile(document, path, hooks);
    QVERIFY(calls > 2);
    QCOMPARE(Contents(path), document::ToRtf(document));
    QVERIFY(Contents(path).contains("typed meanwhile "));
}

void TFileSituations::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    batch_.clear();
    test::AppendLines(batch_, test::BatchLines(true));
}

void TestSaveFile::writesTheDocumentAsRtf_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("rtf") << "names.rtf";
    QTest::addRow("txt is still RTF") << "names.txt";
    QTest::addRow("no extension added here") << "names";
    QTest::addRow("spaces and accents") << "Élf names 2.rtf";
}

void TestSaveFile::writesTheDocumentAsRtf() {
    QFETCH(QString, name);
    const QString path = dir_->filePath(name);
    output::SaveRtfFile(batch_, path);
    QCOMPARE(Contents(path), document::ToRtf(batch_));
    QVERIFY(Contents(path).startsWith("{\\rtf1"));
    QCOMPARE(Entries(dir_->path()), QStringList{name});
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0666 & ~mask & 0777);
}

void TestSaveFile::replacesAnExistingFileKeepingItsPermissions() {
    const QString path = dir_->filePath("kept.rtf");
    WriteFile(path, kOldList + QByteArray(100000, 'x'));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    output::SaveRtfFile(batch_, path);
    QCOMPARE(Contents(path), document::ToRtf(batch_));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t{0640});
    QCOMPARE(Entries(dir_->path()), QStringList{"kept.rtf"});
}

void TestSaveFile::writesThroughSymbolicLinks() {
    QDir(dir_->path()).mkdir("real");
    const QString target = dir_->filePath("real/list.rtf");
    WriteFile(target, kOldList);
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString link = dir_->filePath("link.rtf");
    QCOMPARE(::symlink("real/list.rtf", QFile::encodeName(link).constData()), 0);
    const QString chain = dir_->filePath("chain.rtf");
    QVERIFY(QFile::link(link, chain));

    output::SaveRtfFile(batch_, chain);
    QVERIFY(QFileInfo(chain).isSymLink());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::symLinkTarget(link), target);
    QCOMPARE(Contents(target), document::ToRtf(batch_));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t{0600});
    QCOMPARE(Entries(dir_->filePath("real")), QStringList{"list.rtf"});

    // A link to a file not made yet: the file appears where the link points.
    const QString dangling = dir_->filePath("later.rtf");
    QCOMPARE(::symlink("real/new.rtf", QFile::encodeName(dangling).constData()), 0);
    output::SaveRtfFile(batch_, dangling);
    QVERIFY(QFileInfo(dangling).isSymLink());
    QCOMPARE(Contents(dir_->filePath("real/new.rtf")), document::ToRtf(batch_));
}

void TestSaveFile::refusesPathsThatCannotBeCreated() {
    // A folder where the file should be.
    const QString folder = dir_->filePath("a folder.rtf");
    QVERIFY(QDir(dir_->path()).mkdir("a folder.rtf"));
    WriteFile(folder + "/inside.rtf", kOldList);
    QCOMPARE(SaveError(batch_, folder), "Cannot create file " + folder);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(Contents(folder + "/inside.rtf"), kOldList);

    // A parent folder that does not exist, given relative to the working folder: the message
    // names the full path.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    const QString message = SaveError(batch_, "missing/names.rtf");
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(message, "Cannot create file " + dir_->filePath("missing/names.rtf"));
    QVERIFY(!QFileInfo::exists(dir_->filePath("missing")));
    QCOMPARE(Entries(dir_->path()), QStringList{"a folder.rtf"});
}

void TestSaveFile::failedWriteLeavesTheOldFileOnAFullDisk() {
    const QString folder = dir_->filePath("small");
    TScratchMount disk(folder, "size=16k");
    if (!disk.Mounted()) {
        QSKIP("mounting a small tmpfs needs root");
    }
    const QString path = folder + "/names.rtf";
    WriteFile(path, kOldList);
    QTextDocument big;
    QList<test::TLine> lines;
    for (int i = 0; i < 2000; ++i) {
        lines.append({QStringLiteral("Ael'thas Quorin %1").arg(i), "Comic Sans MS", 13});
    }
    test::AppendLines(big, lines);
    QVERIFY(document::ToRtf(big).size() > qsizetype{32} * 1024);

    QCOMPARE(SaveError(big, path), QStringLiteral("Failed to Save Stream"));
    QCOMPARE(Contents(path), kOldList);
    QCOMPARE(Entries(folder), QStringList{"names.rtf"});

    // A new file on the full disk: nothing is left behind either.
    QCOMPARE(SaveError(big, folder + "/other.rtf"), QStringLiteral("Failed to Save Stream"));
    QCOMPARE(Entries(folder), QStringList{"names.rtf"});
    // The small batch still fits.
    output::SaveRtfFile(batch_, path);
    QCOMPARE(Contents(path), document::ToRtf(batch_));
}

void TestSaveFile::readOnlyFolderKeepsTheOldFile() {
    const QString folder = dir_->filePath("locked");
    const QString path = folder + "/names.rtf";
    TScratchMount disk(folder, "size=64k");
    if (disk.Mounted()) {
        WriteFile(path, kOldList);
        QVERIFY(disk.MakeReadOnly());
    } else if (::geteuid() != 0) {
        // A folder closed to writing with a file that is closed too (a writable file there is
        // written in place: see the table of file situations).
        QDir().mkpath(folder);
        WriteFile(path, kOldList);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        QSKIP("root ignores folder permissions and cannot mount here");
    }
    QCOMPARE(SaveError(batch_, path), "Cannot create file " + path);
    QCOMPARE(Contents(path), kOldList);
    QCOMPARE(SaveError(batch_, folder + "/new.rtf"), "Cannot create file " + folder + "/new.rtf");
    QCOMPARE(Entries(folder), QStringList{"names.rtf"});
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestSaveFile::deviceThatRefusesWrites() {
    if (!QFileInfo::exists("/dev/full")) {
        QSKIP("no /dev/full");
    }
    QCOMPARE(SaveError(batch_, "/dev/full"), QStringLiteral("Failed to Save Stream"));
    QVERIFY(!QFileInfo("/dev/full").isFile());
    // A device takes the document in place and stays a device.
    output::SaveRtfFile(batch_, "/dev/null");
    QVERIFY(!QFileInfo("/dev/null").isFile());
}

void TestSaveFile::pipeIsWrittenInPlaceOrRefusedWithoutAReader() {
    const QString fifo = dir_->filePath("names.fifo");
    const QByteArray fifoName = QFile::encodeName(fifo);
    QCOMPARE(::mkfifo(fifoName.constData(), 0600), 0);

    // Nobody reads: the save fails at once instead of blocking the window for good. Should it
    // block, a reader comes after a while, so the test fails rather than hangs.
    std::mutex mutex;
    std::condition_variable settled;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!settled.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) {
            const int fd = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK);
            Drain(fd, std::chrono::seconds(5));
            ::close(fd);
        }
    });
    const QString message = SaveError(batch_, fifo);
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    settled.notify_all();
    watchdog.join();
    QCOMPARE(message, "Cannot create file " + fifo);

    // With a reader, the whole document arrives, however much more than the pipe holds.
    QTextDocument big;
    QList<test::TLine> lines;
    for (int i = 0; i < 8000; ++i) {
        lines.append({QStringLiteral("Ael'thas Quorin %1").arg(i), "Comic Sans MS", 13});
    }
    test::AppendLines(big, lines);
    const QByteArray expected = document::ToRtf(big);
    QVERIFY(expected.size() > qsizetype{4} * 65536);
    const int readEnd = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(readEnd >= 0);
    QByteArray received;
    std::thread reader([&] { received = Drain(readEnd, std::chrono::seconds(20)); });
    const QString error = SaveError(big, fifo);
    reader.join();
    ::close(readEnd);
    QCOMPARE(error, QString());
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
    QVERIFY(!QFileInfo(fifo).isFile());

    // A reader that goes away part way: the save fails, and the program lives on (SIGPIPE would
    // end it) with its signal mask as it was.
    const int shortEnd = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(shortEnd >= 0);
    std::thread quitter([&] {
        pollfd p{shortEnd, POLLIN, 0};
        for (int i = 0; i < 200 && ::poll(&p, 1, 50) >= 0 && !(p.revents & POLLIN); ++i) {
        }
        char buffer[100];
        static_cast<void>(::read(shortEnd, buffer, sizeof buffer));
        ::close(shortEnd);
    });
    const QString broken = SaveError(big, fifo);
    quitter.join();
    QCOMPARE(broken, QStringLiteral("Failed to Save Stream"));
    sigset_t mask;
    QCOMPARE(pthread_sigmask(SIG_BLOCK, nullptr, &mask), 0);
    QVERIFY(sigismember(&mask, SIGPIPE) == 0);
    sigset_t pending;
    QCOMPARE(sigpending(&pending), 0);
    QVERIFY(sigismember(&pending, SIGPIPE) == 0);
}

// A save killed where there are no unnamed temporary files leaves its named one behind; the next
// save in that folder removes it, but never one whose writer still runs or that is another
// user's.
void TestSaveFileOnFuse::killedSaveLeavesNothingAfterTheNextSave() {
    TScratch scratch{dir_->filePath("case"), rtf_, &mounts_};
    QVERIFY(QDir().mkpath(scratch.folder));
    const QString why = OnFuse(scratch);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QString path = scratch.Path("big.rtf");
    WriteFile(path, kOldList);

    // A save still under way (stopped while it writes) and one killed.
    QProcess* running = StartHelper({"--save-large", path, "64"});
    QVERIFY2(SignalWhileWritingATemporaryFile(*running, scratch.folder, path, SIGSTOP),
             "the save ended before it could be caught writing");
    const QStringList runningTemp = TemporaryFiles(scratch.folder);
    QCOMPARE(runningTemp.size(), 1);
    QProcess* killed = StartHelper({"--save-large", path, "64"});
    QVERIFY2(KillWhileWritingATemporaryFile(*killed, scratch.folder, path),
             "the save ended before it could be caught writing");
    QStringList left = TemporaryFiles(scratch.folder);
    QCOMPARE(left.size(), 2);
    left.removeAll(runningTemp.value(0));
    const QString killedTemp = scratch.Path(left.value(0));

    // The killed save's file, given to another user, is theirs to remove.
    QVERIFY(SetOwner(killedTemp, OtherUid(), OtherUid()));
    QCOMPARE(SaveHere(rtf_, path).message, QString());
    QStringList both = runningTemp + left;
    both.sort();
    QCOMPARE(TemporaryFiles(scratch.folder), both);

    // Ours again, with the other writer gone too: the next save leaves none.
    QVERIFY(SetOwner(killedTemp, ::geteuid(), ::getegid()));
    ::kill(static_cast<pid_t>(running->processId()), SIGKILL);
    QVERIFY(running->waitForFinished(60000));
    QCOMPARE(SaveHere(rtf_, path).message, QString());
    QCOMPARE(Entries(scratch.folder), QStringList{"big.rtf"});
    QCOMPARE(Contents(path), rtf_);
}

// A file another program makes at the name while a new file is being saved there is kept, and
// the save says the name is taken, as it does where there are unnamed temporary files.
void TestSaveFileOnFuse::newFileMadeMeanwhileIsKept() {
    TScratch scratch{dir_->filePath("case"), rtf_, &mounts_};
    QVERIFY(QDir().mkpath(scratch.folder));
    const QString why = OnFuse(scratch);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QString path = scratch.Path("new.rtf");
    const QByteArray theirs = "made by another program during the save";
    // Runs at the save's first call back, with its content on the way.
    bool made = false;
    output::TSaveHooks hooks;
    hooks.betweenSlices = [&] {
        if (!std::exchange(made, true)) {
            WriteFile(path, theirs);
        }
    };
    const TOutcome got = SaveHere(QByteArray(qsizetype{64} << 20, 'x'), path, hooks);
    QCOMPARE(got.message, "Cannot create file " + path);
    QCOMPARE(got.detail, QString::fromLocal8Bit(std::strerror(EEXIST)));
    QCOMPARE(Contents(path), theirs);
    QCOMPARE(Entries(scratch.folder), QStringList{"new.rtf"});
}

// A file that may be written but not read, on a file system where room cannot be reserved
// beforehand (bindfs over a small tmpfs), when the disk fills during the write: there is no copy
// to put back, and the box says the old content is lost instead of promising the old file.
void TestSaveFileOnFuse::unreadableFileWithoutReservedRoomSaysItsContentIsLost() {
    QVERIFY(SetMode(dir_->path(), 0755));
    const QString source = dir_->filePath("disk");
    const QString folder = dir_->filePath("case");
    const TScratchMount disk(source, "size=256k");
    QVERIFY(disk.Mounted());
    QVERIFY(QDir().mkpath(folder));
    const TScratchMount fuse(folder, QStringLiteral("bindfs"), {source, folder});
    QVERIFY(fuse.Mounted());
    // The old list, then holes that the new one must fill where no room is left.
    const QString path = folder + "/drop.rtf";
    WriteFile(path, kOldList);
    QVERIFY(QFile::resize(path, qint64{1} << 20));
    QVERIFY(SetMode(path, 0622));
    FillDisk(folder);
    QVERIFY(rtf_.size() > qsizetype{3} * 4096);

    const TOutcome got = SaveAs(kOtherUser, rtf_, path);
    QCOMPARE(got.message, QStringLiteral("Failed to Save Stream"));
    QCOMPARE(got.detail, QString::fromLocal8Bit(std::strerror(ENOSPC)) +
                             ". The file may be written but not read, so no copy of its old "
                             "content could be kept: it is lost.");
    QCOMPARE(QFileInfo(path).size(), qint64{1} << 20);
    QCOMPARE(TemporaryFiles(folder), QStringList());
}

namespace {

// Whether bindfs can put a FUSE file system over a folder here (tried once, and taken down).
bool FuseMounts() {
    QTemporaryDir source;
    QTemporaryDir mountPoint;
    if (!source.isValid() || !mountPoint.isValid() ||
        QStandardPaths::findExecutable("bindfs").isEmpty()) {
        return false;
    }
    const TScratchMount mount(mountPoint.path(), QStringLiteral("bindfs"),
                              QStringList{source.path(), mountPoint.path()});
    return mount.Mounted();
}

} // namespace

// Besides the tests, the program saves in a process of its own for the cases that need one:
//   --save INPUT PATH          saves INPUT's bytes to PATH and prints "saved" or the error
//   --save-large PATH MB       saves MB megabytes to PATH
//   --save-abandoned PATH MB   the same, abandoned as soon as the write is under way
int main(int argc, char** argv) {
    if (argc == 4 && argv[1][0] == '-' && argv[1][1] == '-' && argv[1][2] == 's') {
        QCoreApplication app(argc, argv);
        const QString mode = QString::fromLocal8Bit(argv[1]);
        QByteArray bytes;
        if (mode == QLatin1String("--save")) {
            bytes = Contents(QString::fromLocal8Bit(argv[2]));
        } else {
            bytes = QByteArray(qsizetype{std::atoi(argv[3])} << 20, 'x');
        }
        // The program ending as a signal ends it: from the event loop, which the save's caller
        // lets run between slices.
        output::TSaveHooks hooks;
        if (mode == QLatin1String("--save-abandoned")) {
            QTimer::singleShot(0, [] { output::AbandonSaves(); });
            hooks.betweenSlices = [] { QCoreApplication::processEvents(); };
        }
        const QString path =
            QString::fromLocal8Bit(mode == QLatin1String("--save") ? argv[3] : argv[2]);
        const TOutcome got = SaveHere(bytes, path, hooks);
        std::printf("%s\n", got.message.isEmpty() ? "saved" : qPrintable(got.message));
        std::printf("%s\n", qPrintable(got.detail));
        return 0;
    }
    // The cases that need root, and those on FUSE, run as CTest entries of their own:
    //   --cases-needing-root   another user, mounts, file flags, set-group-ID folders
    //   --cases-on-fuse        a bindfs mount, which has no unnamed temporary files
    // Each exits with 77 (skipped) where this machine cannot give what its cases need.
    std::vector<char*> arguments(argv, argv + argc);
    TNeeds needs = TNeeds::Nothing;
    if (argc > 1 && std::strcmp(argv[1], "--cases-needing-root") == 0) {
        needs = TNeeds::Root;
    } else if (argc > 1 && std::strcmp(argv[1], "--cases-on-fuse") == 0) {
        needs = TNeeds::Fuse;
    }
    if (needs != TNeeds::Nothing) {
        arguments.erase(arguments.begin() + 1);
        const char* missing = nullptr;
        if (::geteuid() != 0) {
            missing = "these cases need root";
        } else if (QStandardPaths::findExecutable("setpriv").isEmpty()) {
            missing = "these cases need setpriv (util-linux)";
        } else if (needs == TNeeds::Fuse && !FuseMounts()) {
            missing = "no FUSE here: bindfs (Debian's bindfs) cannot mount";
        }
        if (missing != nullptr) {
            std::printf("SKIP: %s\n", missing);
            return 77;
        }
    }
    int count = static_cast<int>(arguments.size());
    QApplication app(count, arguments.data());
    QTEST_SET_MAIN_SOURCE_PATH
    if (needs == TNeeds::Root) {
        TFileSituations test(TNeeds::Root);
        return QTest::qExec(&test, count, arguments.data());
    }
    if (needs == TNeeds::Fuse) {
        TestSaveFileOnFuse test;
        return QTest::qExec(&test, count, arguments.data());
    }
    TestSaveFile test;
    return QTest::qExec(&test, count, arguments.data());
}
#include "tst_savefile.moc"
