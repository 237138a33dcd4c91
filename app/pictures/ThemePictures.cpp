#include "app/pictures/ThemePictures.h"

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

void SetThemePictures(TbsSkinButton* button, const QString& iconName, int size)
{
    const TThemePictures pictures = ThemePictures(iconName, size);
    button->SetPictures(pictures.Enabled, pictures.Disabled);
}
