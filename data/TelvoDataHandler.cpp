/*
 * Keeps loaded records in tables attached to the current runtime and answers lookups from them. A
 * load gets its store from CurrentResources, reports misfits through NotOfTheType and ends in
 * Fill, the one function here that creates or changes a table. GetDataById and GetDataIds go
 * through FindLoaded, which logs a type without a table, while GetData and DataExists use the
 * silent Find. With no current runtime, lookups behave as if nothing had been loaded.
 */
#include "data/TelvoDataHandler.h"

#include <map>
#include <unordered_map>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace {

// One type's records in the order they were added, with an index by id.
struct Table {
    std::vector<std::shared_ptr<ITelvoData>> records;
    // Maps an id to its position in records, so the two must change together.
    std::unordered_map<std::string, size_t> byId;

    void Clear() {
        records.clear();
        byId.clear();
    }
};

// The device's tables live with its runtime, so two devices in one process never share them.
class DataTables : public platform::RuntimeService {
public:
    explicit DataTables(platform::Runtime&) {}
    std::map<TelvoDataHandler::DataType, Table> tables;
};

// Fill passes true; lookups pass false and take null to mean that nothing is loaded yet.
DataTables* Tables(bool create) {
    platform::Runtime* rt = platform::Runtime::Current();
    if (!rt) return nullptr;
    return create ? &rt->Service<DataTables>() : rt->FindService<DataTables>();
}

const Table* Find(TelvoDataHandler::DataType type) {
    DataTables* t = Tables(false);
    if (!t) return nullptr;
    // Uses find because operator[] would insert an empty table and make a type that was never
    // loaded look loaded.
    auto it = t->tables.find(type);
    return it == t->tables.end() ? nullptr : &it->second;
}

const Table* FindLoaded(TelvoDataHandler::DataType type, const char* operation) {
    const Table* table = Find(type);
    if (!table)
        platform::Log::Error(std::string("TelvoDataHandler.") + operation + ": the data type " + platform::EnumName(type) +
                             " was never loaded.");
    return table;
}

std::string AssetPathOf(const ITelvoData& record) {
    // Casts sideways from the id interface to the asset base; the pointer form yields null, not an
    // exception, for a record that is no asset.
    auto* asset = dynamic_cast<const platform::Asset*>(&record);
    return asset ? asset->assetPath() : std::string("not an asset");
}

}  // namespace

std::string TelvoDataHandler::Folder(DataType dataType) { return FILE_PATH + platform::EnumName(dataType); }

platform::Resources* TelvoDataHandler::CurrentResources() {
    platform::Runtime* rt = platform::Runtime::Current();
    if (!rt) platform::Log::Error("TelvoDataHandler.LoadData: no current device; nothing loaded.");
    return rt ? &rt->GetResources() : nullptr;
}

void TelvoDataHandler::NotOfTheType(DataType dataType, const platform::Asset& asset, const std::type_info& wanted) {
    const char* name = platform::TypeRegistry::NameOf(wanted);
    platform::Log::Error("TelvoDataHandler.LoadData: " + asset.assetPath() + " in " + Folder(dataType) + " is not of the record type " +
                         (name ? name : "wanted") + "; skipped.");
}

void TelvoDataHandler::Fill(DataType dataType, const std::vector<std::shared_ptr<ITelvoData>>& records) {
    DataTables* tables = Tables(true);
    if (!tables) return;
    // Creates the table even when records is empty, so a type with an empty folder still counts as
    // loaded and GetDataIds logs no error for it.
    Table& table = tables->tables[dataType];
    table.Clear();
    for (const auto& record : records) {
        if (!record) continue;
        // With ids a, b, a, c the table ends up holding a and b; c is never looked at.
        if (table.byId.count(record->Id())) {
            // The records before this one stay; the rest of the folder is not loaded.
            platform::Log::Error("TelvoDataHandler.LoadData: a second " + platform::EnumName(dataType) +
                                 " record has the id '" + record->Id() + "' (" + AssetPathOf(*record) +
                                 ", the first " + AssetPathOf(*table.records[table.byId.at(record->Id())]) +
                                 "); loading of " + Folder(dataType) + " stopped there.");
            return;
        }
        // The size before push_back is the new record's position: 0 for the first, 2 for the
        // third. The key is a copy of the id, so a later SetId does not change it until the next
        // load.
        table.byId.emplace(record->Id(), table.records.size());
        table.records.push_back(record);
    }
}

std::vector<std::shared_ptr<ITelvoData>> TelvoDataHandler::GetData(DataType dataType) {
    const Table* table = Find(dataType);
    // Returns a copy of the list, so a caller can go on iterating while a reload refills the
    // table; the records themselves are shared.
    return table ? table->records : std::vector<std::shared_ptr<ITelvoData>>{};
}

std::shared_ptr<ITelvoData> TelvoDataHandler::GetDataById(DataType dataType, const std::string& id) {
    const Table* table = FindLoaded(dataType, "GetDataById");
    if (!table) return nullptr;
    auto it = table->byId.find(id);
    if (it == table->byId.end()) {
        platform::Log::Error("TelvoDataHandler.GetDataById: no " + platform::EnumName(dataType) + " record has the id '" +
                             id + "'.");
        return nullptr;
    }
    return table->records[it->second];
}

bool TelvoDataHandler::DataExists(DataType dataType, const std::string& id) {
    const Table* table = Find(dataType);
    return table && table->byId.count(id) != 0;
}

std::vector<std::string> TelvoDataHandler::GetDataIds(DataType dataType) {
    std::vector<std::string> ids;
    const Table* table = FindLoaded(dataType, "GetDataIds");
    if (!table) return ids;
    for (const auto& record : table->records) ids.push_back(record->Id());
    return ids;
}
