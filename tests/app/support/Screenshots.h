#pragma once
// What the screen shows of a window, kept in the test program's artefacts/
// folder (<build>/tests/app/<topic>/artefacts/) for a person to look at.

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

inline QDir ArtefactsFolder()
{
    QDir folder(qEnvironmentVariable("MORVIK_TEST_BIN", QStringLiteral(".")) +
                QStringLiteral("/artefacts"));
    folder.mkpath(QStringLiteral("."));
    return folder;
}

// The window's frame as the screen shows it, saved under the name; null when
// it could not be grabbed or saved.
inline QImage Screenshot(QWidget& window, const QString& name)
{
    const QRect frame = window.frameGeometry();
    const QPixmap shot =
        window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.isNull() || !shot.save(ArtefactsFolder().filePath(name)))
        return {};
    return shot.toImage();
}

// Where a control lies in a screenshot of its window.
inline QRect PlaceInScreenshot(const QWidget& control)
{
    return QRect(control.mapToGlobal(QPoint(0, 0)) - control.window()->frameGeometry().topLeft(),
                 control.size());
}

// The part of a window's screenshot that shows the control, saved too.
inline QImage ScreenshotPart(const QImage& screenshot, const QWidget& control, const QString& name)
{
    const QImage part = screenshot.copy(PlaceInScreenshot(control));
    return part.save(ArtefactsFolder().filePath(name)) ? part : QImage();
}
