/*
 * Reports failure for every file name without opening anything.
 */
#include "render/CameraPathFile.h"

bool CameraPathFile::load(const std::string& fileName)
{
    return false;
}
