/** @file AirDataSupport.h The shipped aircraft over the weapon tests' field: the game's parameters, descriptions and models. */
#pragma once

#include "units/air/AirFiringSupport.h"

#include <filesystem>

namespace airtest {

/**
 * AirFiring with the game's own parameters (data/xmlFiles/GameParams.xml: the aircraft's rows,
 * weapons and bombs), the aircraft's descriptions, twins and models of data/ and the shipped
 * effects of data/LuaScripts with their particle textures, all found by their bare names in the
 * test's folder.
 */
class AirData : public AirFiring {
protected:
    static std::string dataFolder() { return std::string(TARNVALE_SOURCE_DIR) + "/data/"; }

    void SetUp() override
    {
        AirFiring::SetUp();
        if (HasFatalFailure()) return;
        guns.reset();
        namespace fs = std::filesystem;
        const std::string data = dataFolder();
        auto copyIn = [this](const fs::path& from, const std::string& as) {
            fs::copy_file(from, folder + "/" + as, fs::copy_options::overwrite_existing);
        };
        // Under a name of its own: the parameter loader looks for bare names first, and the battle wrote its own.
        copyIn(data + "xmlFiles/GameParams.xml", "ShippedGameParams.xml");
        for (const char* dir : {"Units/Aircraft", "Objects/Units/Aircraft", "Textures/Particles"})
            for (const auto& entry : fs::directory_iterator(data + dir)) copyIn(entry.path(), entry.path().filename().string());
        for (const auto& entry : fs::recursive_directory_iterator(data + "LuaScripts"))
            if (entry.is_regular_file() && entry.path().extension() == ".lua" && entry.path().parent_path().filename() != "LuaScripts")
                copyIn(entry.path(), entry.path().filename().string());
        vfs.rescanArchive(folder);
        LoadGameParams(folder + "/ShippedGameParams.xml");
        RebindGameParamEnums(GetGameParams());
        guns = std::make_unique<GunsManager>(GetGameParams());
    }
};

}  // namespace airtest
