#include "rows_output.h"

#include "store/app_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace quorlan {

namespace {

// SQLCipher keeps these beside the settings file, by its name as given
// and by the name its links lead to; writing over one damages the file.
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// Where a write to path lands: at the end of its links, even where that
// file does not exist yet.
QFileInfo WrittenFile(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 40 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file;
}

bool LandsOn(const QString& path, const QString& other)
{
    if (AreOneFile(path, other))
        return true;
    // A file that is not there yet is known by its folder and its name;
    // names are compared as a file system that ignores case would.
    const QFileInfo written = WrittenFile(path);
    const QFileInfo target(other);
    return written.fileName().compare(target.fileName(), Qt::CaseInsensitive) == 0
           && AreOneFile(written.absolutePath(), target.absolutePath());
}

[[noreturn]] void Refuse(const QString& path, const QString& what)
{
    throw AppError(
        ErrorNumber::InvalidArgument,
        QStringLiteral("will not write %1: %2; nothing was written").arg(QDir::toNativeSeparators(path), what));
}

} // namespace

RowsOutput::RowsOutput(QString path, FileKind kind) : path_(std::move(path)), kind_(kind) {}

RowsOutput::~RowsOutput() = default;

RowsOutput RowsOutput::StandardOutput()
{
    return RowsOutput(QString(), FileKind::Stream);
}

RowsOutput RowsOutput::ForExport(const QString& path, const QString& settingsPath)
{
    if (path == u"-")
        return StandardOutput();
    if (AreOneFile(path, settingsPath))
        Refuse(path, QStringLiteral("it is the settings file itself"));
    const QFileInfo settings(settingsPath);
    for (const QString& base : {settings.absoluteFilePath(), settings.canonicalFilePath()}) {
        if (base.isEmpty())
            continue;
        for (const char* suffix : kJournalSuffixes) {
            if (LandsOn(path, base + QLatin1String(suffix)))
                Refuse(path, QStringLiteral("it is the settings file's journal"));
        }
    }
    const FileKind kind = KindOfFile(path);
    if (kind == FileKind::Folder)
        Refuse(path, QStringLiteral("it is a folder"));
    if (kind == FileKind::Other)
        Refuse(path, QStringLiteral("it is neither a regular file nor a pipe or a character device"));
    return RowsOutput(path, kind);
}

void RowsOutput::Open()
{
    if (path_.isEmpty()) {
        auto out = std::make_unique<QFile>();
        const bool opened = out->open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
        device_ = std::move(out);
        if (!opened)
            FailWriting();
        return;
    }
    if (kind_ == FileKind::Stream) {
        // Written into as it is: never made anew, never replaced.
        device_ = std::make_unique<QFile>(path_);
        if (!device_->open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
            FailWriting();
        return;
    }
    auto whole = std::make_unique<QSaveFile>(path_);
    const bool opened = whole->open(QIODevice::WriteOnly);
    device_ = std::move(whole);
    if (!opened)
        FailWriting();
    // A new export is its owner's alone, as the settings file is; an
    // existing one keeps its own permissions.
    if (kind_ == FileKind::Missing && !device_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        FailWriting();
}

void RowsOutput::Write(std::string_view bytes)
{
    // A short write is tried again with the rest: the system tells its
    // reason (a full disk, a file size limit) only to the write that fails
    // outright.
    while (!bytes.empty()) {
        const qint64 written = device_->write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (written <= 0) {
            // A write that overflows Qt's buffer fails without the system's
            // reason; the flush that tries the same bytes again gives it.
            device_->flush();
            FailWriting();
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

void RowsOutput::Finish()
{
    // Flushed first: the commit of a file whose last bytes cannot be
    // written tells no reason.
    if (!device_->flush() || device_->error() != QFileDevice::NoError)
        FailWriting();
    if (auto* whole = dynamic_cast<QSaveFile*>(device_.get())) {
        if (!whole->commit())
            FailWriting();
        return;
    }
    device_->close();
}

void RowsOutput::FailWriting() const
{
    const QString name = path_.isEmpty() ? QStringLiteral("standard output") : QDir::toNativeSeparators(path_);
    throw AppError(ErrorNumber::DeviceIoError,
                   QStringLiteral("cannot write %1: %2").arg(name, device_ ? device_->errorString() : QString()));
}

} // namespace quorlan
