/*
 * Carries out desktop actions. Web and mail addresses or absolute folders go to the desktop's
 * opener, and program files are checked through ProgramFilePath first. Power-off asks logind over
 * the system bus and falls back to systemctl. Sounds go to the first sound player found, which
 * runs detached and hands over to the next one in the list when it fails.
 */
#include "app/system/SystemActions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "app/system/ProgramFilePath.h"
#include "platform/Paths.h"
#include "vcl/core/Utf8Text.h"

namespace {
const QStringList AddressSchemes{QStringLiteral("http"), QStringLiteral("https"),
                                 QStringLiteral("mailto")};

// Starts the first sound player of the list that exists; when it cannot run
// or fails, the next one is tried. Nothing waits for it.
void StartSoundPlayer(QStringList players, const QString& path)
{
    while (!players.isEmpty()) {
        const QString program = QStandardPaths::findExecutable(players.takeFirst());
        if (program.isEmpty())
            continue;
        auto* process = new QProcess();
        // The lambdas capture the list after takeFirst, so a retry tries only the players not yet
        // tried; the process object deletes itself once it finishes.
        QObject::connect(process, &QProcess::finished, process,
                         [process, players, path](int exitCode, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if (status != QProcess::NormalExit || exitCode != 0)
                                 StartSoundPlayer(players, path);
                         });
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, players, path](QProcess::ProcessError error) {
                             // Other errors, such as a crash, are still followed by finished,
                             // which retries. Only a failed start ends without finished, so
                             // deleting and retrying here as well would retry twice.
                             if (error != QProcess::FailedToStart)
                                 return;
                             process->deleteLater();
                             StartSoundPlayer(players, path);
                         });
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        // No shell: the path is one argument whatever it contains.
        process->start(program, {path});
        return;
    }
}
}  // namespace

void TSystemActions::OpenFolderOrAddress(const QString& target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && AddressSchemes.contains(url.scheme().toLower())) {
        QDesktopServices::openUrl(url);
        return;
    }
    // A relative path, a missing path, or a file that is not a folder is ignored without any
    // report.
    if (QFileInfo(target).isAbsolute() && QFileInfo(target).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

void TSystemActions::OpenProgramFile(const QString& relativePath)
{
    const auto path = ProgramFilePath(Utf8Text(ProgramFolder()), relativePath);
    if (path)
        QDesktopServices::openUrl(QUrl::fromLocalFile(*path));
}

bool TSystemActions::PowerOff()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false;  // not interactive: no password prompt
    const QDBusMessage reply = QDBusConnection::systemBus().call(call);
    // An error reply, or no system bus at all, falls through to systemctl. This blocks until
    // systemctl exits, and only exit code 0 counts as success.
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    return !systemctl.isEmpty() && QProcess::execute(systemctl, {QStringLiteral("poweroff")}) == 0;
}

void TSystemActions::PlaySound(const QString& path)
{
    StartSoundPlayer({QStringLiteral("paplay"), QStringLiteral("aplay")}, path);
}
