// Loading and saving 500 dressed mannequin records through the game model (parse every piece into a record,
// rebuild every record's text, write the kind) against a plain split of the same text into fields and a join
// back. Goal: the model at most 3x the plain split and join.
#include <benchmark/benchmark.h>

#include "bench/support/ComparisonReporter.h"
#include "boutique/model/GameDataManager.h"
#include "boutique/model/MannequinData.h"
#include "core/config/SettingReader.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/PlayerPrefs.h"

#include <malloc.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int RECORDS = 500;

std::string MannequinsText() {
    std::string text;
    for (int i = 0; i < RECORDS; ++i) {
        if (i) text += '#';
        const std::string x = std::to_string(i % 37) + "." + std::to_string(i % 10) + "00000";
        text += "1|P001:Mannequin:" + std::to_string(100 + i) + "|(" + x + ", 2.250000, 0.000000)|(-1.120000, 4.470000, "
                "0.000000)|(0.520000, -0.430000, 0.000000)|0.9|-0.9|" + std::to_string(i % 11) + "|" +
                std::to_string(i % 4) + "|(-3.230000, 4.280000, 0.000000)|(2.800000, 4.280000, 0.000000)|"
                "P002:Clothes:005,P002:Hair:0" + std::to_string(10 + i % 80) + ",P002:Shoes:002|shots/m" +
                std::to_string(i) + ".png|" + std::to_string(100 + i * 3);
    }
    return text;
}

const std::string& Text() {
    static const std::string text = MannequinsText();
    return text;
}

void ModelLoadAndSave(benchmark::State& state) {
    const std::string key = GameDataManager::DecorationKey(GameDataManager::EDecorationType::Mannequin);
    for (auto _ : state) {
        engine::PlayerPrefs::SetString(key, Text());
        GameDataManager model;
        model.InitGameData();
        for (const auto& record : model.MannequinDataList) record->SaveDataTemporarily();
        model.SaveDecorationData();
        benchmark::DoNotOptimize(model.MannequinDataList.size());
    }
    if (engine::PlayerPrefs::GetString(key) != Text()) state.SkipWithError("the saved text differs from the loaded one");
}

void PlainSplitAndJoin(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::vector<std::string>> records;
        std::string_view rest = Text();
        while (true) {
            std::size_t hash = rest.find('#');
            std::string_view piece = rest.substr(0, hash);
            std::vector<std::string> fields;
            std::size_t start = 0;
            while (true) {
                std::size_t bar = piece.find('|', start);
                fields.emplace_back(piece.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
                if (bar == std::string_view::npos) break;
                start = bar + 1;
            }
            records.push_back(std::move(fields));
            if (hash == std::string_view::npos) break;
            rest.remove_prefix(hash + 1);
        }
        std::string joined;
        for (std::size_t r = 0; r < records.size(); ++r) {
            if (r) joined += '#';
            for (std::size_t f = 0; f < records[r].size(); ++f) {
                if (f) joined += '|';
                joined += records[r][f];
            }
        }
        benchmark::DoNotOptimize(joined.data());
        if (joined.size() != Text().size()) state.SkipWithError("the join differs from the text");
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Freed heap memory is kept for the next iteration on both sides, as a running app keeps it: without this
    // the figure measures the kernel handing out fresh pages after every model is dropped.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    engine::Log::SetConsoleEcho(false);
    engine::Runtime runtime;
    engine::Resources::Register("SettingAsset", std::make_shared<engine::DataAsset>(
                                                    "SettingAsset", nlohmann::ordered_json::parse(R"({"GameName": "Shop"})")));
    // The other kinds present, so that loading writes nothing but what is measured.
    for (auto kind : {GameDataManager::EDecorationType::MovableDecoration, GameDataManager::EDecorationType::Ground,
                      GameDataManager::EDecorationType::Wall})
        engine::PlayerPrefs::SetString(GameDataManager::DecorationKey(kind), GameDataManager::FirstRunText(kind));

    benchmark::RegisterBenchmark("ModelLoadAndSave", ModelLoadAndSave)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("PlainSplitAndJoin", PlainSplitAndJoin)->Repetitions(5)->ReportAggregatesOnly(true);
    benchsupport::RunAndPrintTimeRatio(
        "ModelLoadAndSave", "PlainSplitAndJoin",
        "%d mannequin records (%zu bytes): ratio model load and save / plain split and join = %.2f "
        "(goal: at most 3)\n",
        RECORDS, Text().size());
    return 0;
}
