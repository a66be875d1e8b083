// TelvoDataHandler: the one place through which game code loads its content records and
// finds them by id. One table per data type and device (runtime): a type's table exists from
// its first load on and each load refills it with the records of "Data/<Type>/". The records
// are the resource store's own instances, so reloading a type yields the same objects and
// every caller shares them.
//
// Lookups of an id or type that is not there log an error and give nothing; callers that
// are not sure test DataExists first.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "data/ITelvoData.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Resources.h"

class TelvoDataHandler {
public:
    enum class DataType { QuizQuestion = 0, Environment = 1, Audio = 2, Trigger = 3 };

    static constexpr const char* FILE_PATH = "Data/";

    // (Re)loads the table of the type with every record of class T in its folder, in the
    // store's order. A record of another class in the folder is not this type's: logged and
    // skipped. With no current device there is nothing to load from: logged.
    template <class T>
    static void LoadData(DataType dataType) {
        static_assert(std::is_base_of_v<platform::Asset, T> && std::is_base_of_v<ITelvoData, T>,
                      "records are assets with an id");
        platform::Resources* resources = CurrentResources();
        if (!resources) return;
        std::vector<std::shared_ptr<ITelvoData>> records;
        for (auto& asset : resources->LoadFolder(Folder(dataType))) {
            if (auto record = std::dynamic_pointer_cast<T>(asset)) records.push_back(std::move(record));
            else if (asset) NotOfTheType(dataType, *asset, typeid(T));
        }
        Fill(dataType, records);
    }

    // Every record of the type in load order; empty when the type was never loaded.
    static std::vector<std::shared_ptr<ITelvoData>> GetData(DataType dataType);
    // The record, or nullptr after logging when the type was never loaded or has no such id.
    static std::shared_ptr<ITelvoData> GetDataById(DataType dataType, const std::string& id);
    template <class T>
    static std::shared_ptr<T> GetDataById(DataType dataType, const std::string& id) {
        return std::dynamic_pointer_cast<T>(GetDataById(dataType, id));
    }
    static bool DataExists(DataType dataType, const std::string& id);
    // The ids in load order; empty, after logging, when the type was never loaded.
    static std::vector<std::string> GetDataIds(DataType dataType);

    // "Data/" + the type's name.
    static std::string Folder(DataType dataType);

private:
    static platform::Resources* CurrentResources();
    static void NotOfTheType(DataType dataType, const platform::Asset& asset, const std::type_info& wanted);
    static void Fill(DataType dataType, const std::vector<std::shared_ptr<ITelvoData>>& records);
};

CABIN_ENUM_NAMES(TelvoDataHandler::DataType, {TelvoDataHandler::DataType::QuizQuestion, "QuizQuestion"},
                 {TelvoDataHandler::DataType::Environment, "Environment"},
                 {TelvoDataHandler::DataType::Audio, "Audio"}, {TelvoDataHandler::DataType::Trigger, "Trigger"});
