// TelvoQualitySaveData: the stored quality choice, "TelvoQualityData.xml" in the version folder:
//   <TelvoQualitySaveData><QualityLevel>High</QualityLevel>
//   <DoneInitialBenchMark>true</DoneInitialBenchMark></TelvoQualitySaveData>
#pragma once

#include "services/TelvoQualityLevel.h"

struct TelvoQualitySaveData {
    static constexpr const char* XmlName = "TelvoQualitySaveData";

    TelvoQualityLevel QualityLevel = TelvoQualityLevel::Medium;
    bool DoneInitialBenchMark = false;  // the benchmark has run once

    TelvoQualitySaveData() = default;
    explicit TelvoQualitySaveData(TelvoQualityLevel level) : QualityLevel(level) {}

    template <class V>
    void Fields(V& v) {
        v("QualityLevel", QualityLevel);
        v("DoneInitialBenchMark", DoneInitialBenchMark);
    }
};
