/*
 * Tries candidate folders in order on every call, caching nothing, and joins file names to the
 * first that exists.
 */
#include "platform/ui/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

std::string ResourceDir()
{
    // An empty or non-folder value falls through to the next candidate.
    if (const char* env = std::getenv("CP_RESOURCE_DIR"); env && *env && QFileInfo(QString::fromLocal8Bit(env)).isDir())
        return env;
    // applicationDirPath needs the application object; before it exists this candidate is skipped.
    if (QCoreApplication::instance()) {
        const QString nextToExe = QCoreApplication::applicationDirPath() + "/resources";
        if (QFileInfo(nextToExe).isDir())
            return nextToExe.toStdString();
    }
    // A program run from the build tree uses the source tree's resources.
    const QString source = QString::fromUtf8(CP_SOURCE_RESOURCES);
    if (QFileInfo(source).isDir())
        return QDir::cleanPath(source).toStdString();
    return {};
}

std::string ResourcePath(const std::string& relative)
{
    const std::string dir = ResourceDir();
    // An empty folder would turn "a.bmp" into "/a.bmp", at the file system root.
    if (dir.empty())
        return {};
    const std::string path = dir + "/" + relative;
    return QFileInfo(QString::fromStdString(path)).exists() ? path : std::string();
}
