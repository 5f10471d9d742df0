/*
 * Finds the raw data resource in the bound library and decodes it as PNG; no bound library, no
 * resource or bad data gives a null pixmap.
 */
#include "ResourcePicture.h"

#include "ModuleResources.h"
#include "ResourceFunctions.h"

QPixmap ResourcePicture(int id)
{
    QPixmap picture;
    if (!ResourceFunctionTable.Module)
        return picture;
    const std::string_view bytes = FindModuleResource(ResourceFunctionTable.Module, RT_RCDATA, id);
    if (!bytes.empty())
        picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size()), "PNG");
    return picture;
}
