// The cost of one tick of the drive status poll, on the real audio library with the demo disc in
// its virtual drive: with the disc listed (the common case), with the tray open, and a tick that
// rebuilds the list from the disc (what every tick does while a closed drive has no listed disc).
// Runs offscreen.
#include "app/frmMain.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/modBass.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Program {
    Program()
    {
        const std::string folder = TAMBERLYN_PROGRAM_DIR;
        audio = bass::createSystemAudioLibrary(folder, {folder + "/Virtual Drives"}, false);
        bass::installAudioLibrary(audio.get());
        window = std::make_unique<frmMain>(QString::fromStdString(folder), platform::Twips{15, 15});
        window->Load();
        window->tmrPlaybackPosition->stop();
    }
    ~Program()
    {
        window.reset();
        bass::installAudioLibrary(nullptr);
    }
    std::unique_ptr<bass::AudioLibrary> audio;
    std::unique_ptr<frmMain> window;
};

// Made on the main thread before the benchmarks run: Qt objects live on the thread that made them.
Program* current = nullptr;

Program& program()
{
    return *current;
}

void TickWithDiscListed(benchmark::State& state)
{
    frmMain& window = *program().window;
    bass::BASS_CD_Door(bass::DWORD(window.DriveIndex), bass::kDoorClose);
    window.RefreshTrackList();
    for (auto _ : state)
        window.tmrPlaybackPosition_Timer();
    state.counters["rows"] = window.rowCount();
}
BENCHMARK(TickWithDiscListed);

void TickRebuildingTheList(benchmark::State& state)
{
    frmMain& window = *program().window;
    for (auto _ : state) {
        state.PauseTiming();
        window.ClearTrackList();
        state.ResumeTiming();
        window.tmrPlaybackPosition_Timer();
    }
    state.counters["rows"] = window.rowCount();
}
BENCHMARK(TickRebuildingTheList);

void TickWithTrayOpen(benchmark::State& state)
{
    frmMain& window = *program().window;
    bass::BASS_CD_Door(bass::DWORD(window.DriveIndex), bass::kDoorOpen);
    for (auto _ : state)
        window.tmrPlaybackPosition_Timer();
    bass::BASS_CD_Door(bass::DWORD(window.DriveIndex), bass::kDoorClose);
    state.counters["rows"] = window.rowCount();
}
BENCHMARK(TickWithTrayOpen);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Program instance;
    current = &instance;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
