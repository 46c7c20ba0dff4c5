// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Documents.h"
#include "ErrorBox.h"
#include "RtfWriter.h"
#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quorvash;

namespace {

// Turns the outcome of a save into a string the tests can compare: the message of the error
// thrown, or a null QString when the save went through. Exceptions of other types pass on to the
// test framework.
QString SaveError(const QTextDocument& doc, const QString& path) {
    try {
        platform::SaveRtfFile(doc, path);
    } catch (const platform::TQuorvashError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves that
// the file exists.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because QVERIFY and QCOMPARE leave the enclosing function with a plain return when
// they fail.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Lists hidden and system entries too, so a temporary file left beside the saved one shows up even
// if its name starts with a dot.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A tmpfs of its own: full disks and read-only folders for real, as root.
class TScratchMount {
public:
    // The folder is made first because mount needs an existing mount point. Without the right to
    // mount, the folder stays an ordinary one and Mounted() tells the test to skip or take another
    // way.
    explicit TScratchMount(const QString& folder, const char* options) : folder_(folder) {
        QDir().mkpath(folder);
        mounted_ =
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) == 0;
    }
    TScratchMount(const TScratchMount&) = delete;
    TScratchMount& operator=(const TScratchMount&) = delete;
    // Runs when the test function returns, early returns from failed checks included. That is
    // before the temporary folder around it is deleted, which could not remove a folder still in
    // use as a mount point.
    ~TScratchMount() {
        if (mounted_) {
            ::umount(QFile::encodeName(folder_).constData());
        }
    }
    [[nodiscard]] bool Mounted() const { return mounted_; }
    // Remounting keeps the files already there, so a test writes its old file first and locks the
    // folder afterwards.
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
    // Reading a pipe that has no writer gives 0, the same as end of file. Before the first byte
    // arrives a 0 therefore means that the writer is still to come, and only after it that the
    // writer has closed.
    bool writerSeen = false;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // Waits at most 50 ms a turn, so the time limit is looked at again even when nothing
        // arrives. A read that finds the pipe empty but still held by a writer gives -1 on a
        // non-blocking end, and the loop goes on.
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

} // namespace

// Each test gets a fresh folder and a refilled document from init(), saves through SaveRtfFile or
// SaveError, and then looks at the disk itself: bytes, permissions, kind of file and what else
// lies in the folder. Two messages tell the failures apart: "Cannot create file" with the path
// when the target cannot be opened or made, "Failed to Save Stream" when writing to it breaks off.
class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void writesTheDocumentAsRtf_data();
    void writesTheDocumentAsRtf();
    void replacesAnExistingFileKeepingItsPermissions();
    void writesThroughSymbolicLinks();
    void refusesPathsThatCannotBeCreated();
    void failedWriteLeavesTheOldFileOnAFullDisk();
    void readOnlyFolderKeepsTheOldFile();
    void deviceThatRefusesWrites();
    void pipeIsWrittenInPlaceOrRefusedWithoutAReader();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QTextDocument batch_;
};

// Qt Test calls this before each test function and each data row. The new folder is empty, which
// lets the tests demand an exact list of entries, and assigning the pointer deletes the folder of
// the test before.
void TestSaveFile::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    batch_.clear();
    test::AppendLines(batch_, test::BatchLines(true));
}

void TestSaveFile::writesTheDocumentAsRtf_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("rtf") << "names.rtf";
    // The extension has no say in the format: the same bytes are expected under each of these
    // names.
    QTest::addRow("txt is still RTF") << "names.txt";
    QTest::addRow("no extension added here") << "names";
    QTest::addRow("spaces and accents") << "Élf names 2.rtf";
}

void TestSaveFile::writesTheDocumentAsRtf() {
    QFETCH(QString, name);
    const QString path = dir_->filePath(name);
    platform::SaveRtfFile(batch_, path);
    QCOMPARE(Contents(path), platform::ToRtf(batch_));
    // Checked apart from the comparison above, which would also hold if the save and ToRtf both
    // gave nothing.
    QVERIFY(Contents(path).startsWith("{\\rtf1"));
    // The exact list shows two things: no temporary file is left, and the name was taken as given,
    // so "names" did not become "names.rtf".
    QCOMPARE(Entries(dir_->path()), QStringList{name});
    // The mask can be read only by setting it, so it is set to 0 and put back at once, before any
    // file is made under the wrong one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // A new file gets the permissions an ordinary program would give it, not the tighter ones
    // usual for temporary files. With a mask of 022 that is 0666 & ~022 = 0644.
    QCOMPARE(st.st_mode & 0777, 0666 & ~mask & 0777);
}

void TestSaveFile::replacesAnExistingFileKeepingItsPermissions() {
    const QString path = dir_->filePath("kept.rtf");
    // The long tail of x makes the old file large, so a save that wrote over its start without
    // cutting the rest would fail the comparison.
    WriteFile(path, kOldList + QByteArray(100000, 'x'));
    // 0640 differs from the 0644 that a new file gets under the common mask 022, so the check
    // below can tell kept permissions from fresh ones.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    platform::SaveRtfFile(batch_, path);
    QCOMPARE(Contents(path), platform::ToRtf(batch_));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // 07777 takes in the set-user, set-group and sticky bits as well: none of them may appear.
    QCOMPARE(st.st_mode & 07777, mode_t{0640});
    QCOMPARE(Entries(dir_->path()), QStringList{"kept.rtf"});
}

void TestSaveFile::writesThroughSymbolicLinks() {
    QDir(dir_->path()).mkdir("real");
    const QString target = dir_->filePath("real/list.rtf");
    WriteFile(target, kOldList);
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString link = dir_->filePath("link.rtf");
    // The target is relative, so it is resolved from the folder the link lies in, not from the
    // working folder of the test.
    QCOMPARE(::symlink("real/list.rtf", QFile::encodeName(link).constData()), 0);
    const QString chain = dir_->filePath("chain.rtf");
    // Makes two hops, chain.rtf to link.rtf to real/list.rtf. Following one link only would
    // replace link.rtf by a regular file, which the checks after the save would catch.
    QVERIFY(QFile::link(link, chain));

    platform::SaveRtfFile(batch_, chain);
    QVERIFY(QFileInfo(chain).isSymLink());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::symLinkTarget(link), target);
    QCOMPARE(Contents(target), platform::ToRtf(batch_));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t{0600});
    // The folder of the real file must be clear of leftovers too, since a temporary file may be
    // made there rather than beside the link.
    QCOMPARE(Entries(dir_->filePath("real")), QStringList{"list.rtf"});

    // A link to a file not made yet: the file appears where the link points.
    const QString dangling = dir_->filePath("later.rtf");
    QCOMPARE(::symlink("real/new.rtf", QFile::encodeName(dangling).constData()), 0);
    platform::SaveRtfFile(batch_, dangling);
    QVERIFY(QFileInfo(dangling).isSymLink());
    QCOMPARE(Contents(dir_->filePath("real/new.rtf")), platform::ToRtf(batch_));
}

void TestSaveFile::refusesPathsThatCannotBeCreated() {
    // A folder where the file should be.
    const QString folder = dir_->filePath("a folder.rtf");
    QVERIFY(QDir(dir_->path()).mkdir("a folder.rtf"));
    // The file inside shows afterwards that the folder was neither emptied nor replaced.
    WriteFile(folder + "/inside.rtf", kOldList);
    QCOMPARE(SaveError(batch_, folder), "Cannot create file " + folder);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(Contents(folder + "/inside.rtf"), kOldList);

    // A parent folder that does not exist, given relative to the working folder: the message
    // names the full path.
    const QString before = QDir::currentPath();
    // The working folder belongs to the whole process. It is put back before the message is
    // compared, because a failing check returns at once and would leave later tests in a folder
    // about to be deleted.
    QVERIFY(QDir::setCurrent(dir_->path()));
    const QString message = SaveError(batch_, "missing/names.rtf");
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(message, "Cannot create file " + dir_->filePath("missing/names.rtf"));
    // Missing parent folders are not made on the way to the refusal.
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
    // 2000 lines give more than 32 KiB of RTF, twice the 16 KiB disk, so the save would fail even
    // if the old file were given up first. The size check below keeps that true should the writer
    // become more compact.
    for (int i = 0; i < 2000; ++i) {
        lines.append({QStringLiteral("Ael'thas Quorin %1").arg(i), "Comic Sans MS", 13});
    }
    test::AppendLines(big, lines);
    QVERIFY(platform::ToRtf(big).size() > qsizetype{32} * 1024);

    // Here the target can be made and the writing fails, hence the message without a path.
    QCOMPARE(SaveError(big, path), QStringLiteral("Failed to Save Stream"));
    QCOMPARE(Contents(path), kOldList);
    QCOMPARE(Entries(folder), QStringList{"names.rtf"});

    // A new file on the full disk: nothing is left behind either.
    QCOMPARE(SaveError(big, folder + "/other.rtf"), QStringLiteral("Failed to Save Stream"));
    // The failed attempts must also give their space back: the small save that follows has to fit
    // on the same 16 KiB disk.
    QCOMPARE(Entries(folder), QStringList{"names.rtf"});
    // The small batch still fits.
    platform::SaveRtfFile(batch_, path);
    QCOMPARE(Contents(path), platform::ToRtf(batch_));
}

void TestSaveFile::readOnlyFolderKeepsTheOldFile() {
    const QString folder = dir_->filePath("locked");
    const QString path = folder + "/names.rtf";
    TScratchMount disk(folder, "size=64k");
    // Two ways to a folder that takes no new files. Where mounting works, the tmpfs is made
    // read-only, which binds root as well. Otherwise an ordinary user takes the write permission
    // away, which would not stop root, so root without mounting skips.
    if (disk.Mounted()) {
        WriteFile(path, kOldList);
        QVERIFY(disk.MakeReadOnly());
    } else if (::geteuid() != 0) {
        QDir().mkpath(folder);
        WriteFile(path, kOldList);
        // Read and search permission stay, so the old file can still be listed and read for the
        // checks.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        QSKIP("root ignores folder permissions and cannot mount here");
    }
    // In the branch without a mount the old file itself is still writable. The refusal expected
    // here means that the save must not fall back to overwriting it in place, where a failure half
    // way would lose the old list.
    QCOMPARE(SaveError(batch_, path), "Cannot create file " + path);
    QCOMPARE(Contents(path), kOldList);
    QCOMPARE(SaveError(batch_, folder + "/new.rtf"), "Cannot create file " + folder + "/new.rtf");
    QCOMPARE(Entries(folder), QStringList{"names.rtf"});
    // Deleting the temporary folder needs write permission on this one to remove the file in it.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestSaveFile::deviceThatRefusesWrites() {
    if (!QFileInfo::exists("/dev/full")) {
        QSKIP("no /dev/full");
    }
    // /dev/full opens like any device but answers writes with "no space left", so the error comes
    // from writing, not from opening.
    QCOMPARE(SaveError(batch_, "/dev/full"), QStringLiteral("Failed to Save Stream"));
    // Replacing the path by a new file, as is done for regular files, would as root put an
    // ordinary file where the device was.
    QVERIFY(!QFileInfo("/dev/full").isFile());
    // A device takes the document in place and stays a device.
    platform::SaveRtfFile(batch_, "/dev/null");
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
        // The condition is tested before waiting as well as after each wake-up, so it does not
        // matter whether the save ends before this thread gets here. Once five seconds pass,
        // opening the read end lets a blocked writer go on, and the comparison of the message then
        // fails.
        if (!settled.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) {
            const int fd = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK);
            Drain(fd, std::chrono::seconds(5));
            ::close(fd);
        }
    });
    const QString message = SaveError(batch_, fifo);
    {
        // The flag is set under the mutex so that the change cannot fall between the watchdog's
        // test of it and its going to sleep, where the notification would be lost.
        const std::lock_guard lock(mutex);
        done = true;
    }
    settled.notify_all();
    // Joined before the first check: a check that fails returns, and destroying a thread that was
    // not joined ends the program.
    watchdog.join();
    QCOMPARE(message, "Cannot create file " + fifo);

    // With a reader, the whole document arrives, however much more than the pipe holds.
    QTextDocument big;
    QList<test::TLine> lines;
    for (int i = 0; i < 8000; ++i) {
        lines.append({QStringLiteral("Ael'thas Quorin %1").arg(i), "Comic Sans MS", 13});
    }
    test::AppendLines(big, lines);
    const QByteArray expected = platform::ToRtf(big);
    // 65536 bytes is the usual capacity of a Linux pipe. With more than four times that, the save
    // has to wait for the reader again and again and cope with partial writes.
    QVERIFY(expected.size() > qsizetype{4} * 65536);
    // O_NONBLOCK lets the read end open although no writer is there. It is opened here and not in
    // the thread, so that the save is sure to find a reader.
    const int readEnd = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(readEnd >= 0);
    QByteArray received;
    // The thread alone writes `received` until join(), and the test reads it only after that, so
    // no lock is needed.
    std::thread reader([&] { received = Drain(readEnd, std::chrono::seconds(20)); });
    const QString error = SaveError(big, fifo);
    reader.join();
    ::close(readEnd);
    QCOMPARE(error, QString());
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
    // The name must still be a pipe: the document went through it, not into a file put in its
    // place.
    QVERIFY(!QFileInfo(fifo).isFile());

    // A reader that goes away part way: the save fails, and the program lives on (SIGPIPE would
    // end it) with its signal mask as it was.
    const int shortEnd = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(shortEnd >= 0);
    std::thread quitter([&] {
        pollfd p{shortEnd, POLLIN, 0};
        // Waits for the first bytes, at most 200 turns of 50 ms, about ten seconds, so that the
        // reader leaves in the middle of the save and not before it.
        for (int i = 0; i < 200 && ::poll(&p, 1, 50) >= 0 && !(p.revents & POLLIN); ++i) {
        }
        char buffer[100];
        // Takes 100 bytes and closes. The rest of the document is more than the pipe can hold, so
        // the writer is bound to meet the closed end.
        static_cast<void>(::read(shortEnd, buffer, sizeof buffer));
        ::close(shortEnd);
    });
    const QString broken = SaveError(big, fifo);
    quitter.join();
    QCOMPARE(broken, QStringLiteral("Failed to Save Stream"));
    sigset_t mask;
    // With a null new set the call changes nothing and just reports the mask of this thread.
    QCOMPARE(pthread_sigmask(SIG_BLOCK, nullptr, &mask), 0);
    QVERIFY(sigismember(&mask, SIGPIPE) == 0);
    sigset_t pending;
    // A SIGPIPE raised while blocked stays pending and would strike on unblocking. A save that
    // blocks it must therefore also take it away before restoring the mask, and nothing may be
    // left waiting here.
    QCOMPARE(sigpending(&pending), 0);
    QVERIFY(sigismember(&pending, SIGPIPE) == 0);
}

QTEST_MAIN(TestSaveFile)
#include "tst_savefile.moc"
