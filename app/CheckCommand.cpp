// cabin check: every problem of a content folder, one line each, or the fields of a type.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "app/Commands.h"
#include "app/ContentFolder.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/Registry.h"
#include "platform/content/Suggest.h"
#include "platform/core/Runtime.h"

namespace cabin::app {

namespace {

// Prints the title, then one line per field: the name indented by its depth, padded so that the
// forms line up in one column, then the default.
void PrintFields(const std::string& title, const std::vector<platform::FieldInfo>& fields) {
    std::printf("%s\n", title.c_str());
    // The width covers the longest name together with its indent of two spaces per depth, so width
    // - 2 * depth is at least the name's own length. With "enabled" at depth 0 and "x" at depth 1
    // the width is 7: "x" gets 2 spaces before it and is padded to 5.
    size_t width = 0;
    for (const auto& f : fields) width = std::max(width, f.name.size() + 2 * static_cast<size_t>(f.depth));
    for (const auto& f : fields)
        std::printf("  %*s%-*s  %s, default %s\n", 2 * f.depth, "", static_cast<int>(width - 2 * f.depth), f.name.c_str(),
                    f.form.c_str(), f.fallback.c_str());
}

// Makes a fresh object of the type and runs the type's list function over it, so no content file
// is needed. Components are looked up before records, so a name registered as both shows the
// component. Returns the exit code, 1 for an unknown name.
int ListFields(const std::string& typeName) {
    // Both are declared before the component or record is made, so they are destroyed after it.
    platform::Runtime probe({.name = "fields", .echoLog = false});
    platform::Runtime::Scope scope(probe);
    if (const auto* type = platform::TypeRegistry::FindComponent(typeName)) {
        auto component = type->make();
        platform::FieldLister lister;
        // The enabled flag is listed by hand, ahead of the fields that the type's own list
        // function adds.
        bool enabled = true;
        lister("enabled", enabled);
        type->list(*component, lister);
        PrintFields(typeName + " (component; {\"type\": \"" + typeName + "\", ...} in an object's \"components\")",
                    lister.fields());
        return 0;
    }
    if (const auto* type = platform::TypeRegistry::FindAsset(typeName)) {
        auto record = type->make();
        platform::FieldLister lister;
        type->list(*record, lister);
        PrintFields(typeName + " (record; a file {\"type\": \"" + typeName + "\", ...} under Data/)", lister.fields());
        return 0;
    }
    // Component and record names go into one list, so a suggestion can come from either kind.
    auto names = platform::TypeRegistry::ComponentNames();
    const auto assets = platform::TypeRegistry::AssetNames();
    names.insert(names.end(), assets.begin(), assets.end());
    std::fprintf(stderr, "cabin check: no component or record type '%s'%s\n", typeName.c_str(),
                 platform::DidYouMean(typeName, names).c_str());
    return 1;
}

// Returns 0 only when the folder is found and has no problems. A missing folder is reported on
// stderr; problem lines and the closing count go to stdout.
int Check(const std::string& given) {
    std::filesystem::path folder;
    std::string error;
    if (!FindContentFolder(given, folder, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const platform::ContentReport report = platform::CheckContent(folder);
    for (const auto& line : report.problems) std::printf("%s\n", line.c_str());
    if (report.problems.empty()) {
        std::printf("check: %d content files in %s, no problems\n", report.files, folder.string().c_str());
        return 0;
    }
    std::printf("check: %zu problem%s in %d content files in %s\n", report.problems.size(),
                report.problems.size() == 1 ? "" : "s", report.files, folder.string().c_str());
    return 1;
}

}  // namespace

void AddCheckCommand(CLI::App& app) {
    struct Options {
        std::string content;
        std::string fields;
    };
    // The options are bound by reference and filled in at parse time, after this function has
    // returned; the callback's copy of the pointer keeps them alive.
    auto o = std::make_shared<Options>();
    CLI::App* check = app.add_subcommand(
        "check", "Check a content folder: load every scene, prefab and record and print every problem as "
                 "file:line:column; or, with --fields, list the fields a component or record type takes.");
    check->add_option("--content", o->content, "Content folder (default: found as for every command)");
    check->add_option("--fields", o->fields, "Print the fields of this component or record type, with their forms and defaults");
    // A type name in --fields replaces the content check, and --content is then not looked at.
    check->callback([o] { SetExitCode(o->fields.empty() ? Check(o->content) : ListFields(o->fields)); });
}

}  // namespace cabin::app
