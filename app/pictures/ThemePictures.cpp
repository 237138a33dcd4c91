#include "app/pictures/ThemePictures.h"

#include <QDir>
#include <QIcon>
#include <QStandardPaths>

#include "vcl/skins/SkinButton.h"

namespace {

// Without a desktop session Qt names no theme or only hicolor, which holds no
// action icons; Adwaita (Debian's adwaita-icon-theme) then stands in. A
// desktop's own theme is kept, with Adwaita behind it.
bool NoRealTheme(const QString& name)
{
    return name.isEmpty() || name == QLatin1String("hicolor");
}

void UseAdwaitaWhenNoThemeIsSet()
{
    static const bool ready = [] {
        // Platforms without a desktop theme (offscreen) search only Qt's resources.
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList shared =
            QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                      QStandardPaths::LocateDirectory);
        for (const QString& path : shared)
            if (!paths.contains(path))
                paths << path;
        if (paths != QIcon::themeSearchPaths())
            QIcon::setThemeSearchPaths(paths);

        const QString adwaita = QStringLiteral("Adwaita");
        if (NoRealTheme(QIcon::themeName()))
            QIcon::setThemeName(adwaita);
        if (NoRealTheme(QIcon::fallbackThemeName()))
            QIcon::setFallbackThemeName(adwaita);
        return true;
    }();
    (void)ready;
}

}  // namespace

TThemePictures ThemePictures(const QString& iconName, int size)
{
    UseAdwaitaWhenNoThemeIsSet();
    const QIcon icon = QIcon::fromTheme(iconName);
    if (icon.isNull())
        return {};
    const QSize extent(size, size);
    return {icon.pixmap(extent, QIcon::Normal), icon.pixmap(extent, QIcon::Disabled)};
}

TThemePictures SymbolicPictures(const QString& iconName, int size)
{
    UseAdwaitaWhenNoThemeIsSet();
    // Qt's theme lookup knows no ".symbolic.png" files (GNOME's form of the
    // one-colour icons): look for them in the themes' folders of that size.
    const QStringList themes{QIcon::themeName(), QIcon::fallbackThemeName()};
    const QString folderOfSize = QStringLiteral("%1x%1").arg(size);
    const QStringList files{iconName + QStringLiteral("-symbolic.symbolic.png"),
                            iconName + QStringLiteral("-symbolic.png")};
    for (const QString& root : QIcon::themeSearchPaths())
        for (const QString& theme : themes) {
            const QDir sized(root + QLatin1Char('/') + theme + QLatin1Char('/') + folderOfSize);
            for (const QString& context : sized.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                for (const QString& file : files) {
                    const QPixmap picture(sized.filePath(context + QLatin1Char('/') + file));
                    if (!picture.isNull())
                        return {picture, picture};
                }
        }
    return {};
}

void SetThemePictures(TbsSkinButton* button, const QString& iconName, int size, bool followSkin)
{
    if (followSkin) {
        const TThemePictures symbolic = SymbolicPictures(iconName, size);
        if (!symbolic.Enabled.isNull()) {
            button->SetPictures(symbolic.Enabled, symbolic.Disabled);
            button->SetPicturesFollowSkin(true);
            return;
        }
    }
    // A full-colour picture keeps its colours.
    const TThemePictures pictures = ThemePictures(iconName, size);
    button->SetPictures(pictures.Enabled, pictures.Disabled);
    button->SetPicturesFollowSkin(false);
}
