// The cost of one tick of the drive status poll, on the real audio library with the demo disc in
// its virtual drive: with the disc listed (the common case), with the tray open, a tick that
// rebuilds the list from the disc (what every tick does while a closed drive has no listed disc),
// and the ticks of a drive without a listed disc: one whose image broke while its tray was open
// (a second virtual drive), and no drive at all. Runs offscreen.
#include "app/frmMain.h"
#include "discgen/DiscImage.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/modBass.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

struct Program {
    Program()
    {
        const std::string folder = TAMBERLYN_PROGRAM_DIR;
        discgen::DiscContent disc;
        disc.tracks.push_back({true, discgen::noiseSectors(150, 1), {}, {}});
        discgen::writeCueImage(images.path().toStdString(), kBreakingStem, disc);
        audio = bass::createSystemAudioLibrary(folder, {folder + "/Virtual Drives", images.path().toStdString()}, false);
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
    static constexpr const char* kBreakingStem = "Breaking";
    QTemporaryDir images; // the second drive's image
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

// Drive 1: its .bin is emptied while the tray is open; then the tray is shut. Every tick rebuilds
// the empty list and asks the drive for its disc again.
void TickWithBrokenImage(benchmark::State& state)
{
    frmMain& window = *program().window;
    const int saved = window.DriveIndex;
    window.DriveIndex = 1;
    bass::BASS_CD_Door(1, bass::kDoorOpen);
    std::filesystem::resize_file(program().images.path().toStdString() + "/" + Program::kBreakingStem + ".bin", 0);
    bass::BASS_CD_Door(1, bass::kDoorClose);
    window.RefreshTrackList();
    for (auto _ : state)
        window.tmrPlaybackPosition_Timer();
    state.counters["rows"] = window.rowCount();
    window.DriveIndex = saved;
    window.RefreshTrackList();
}
BENCHMARK(TickWithBrokenImage);

// No drive at all (index past the last one): every tick rebuilds the empty list.
void TickWithoutDrive(benchmark::State& state)
{
    frmMain& window = *program().window;
    const int saved = window.DriveIndex;
    window.DriveIndex = 2;
    window.RefreshTrackList();
    for (auto _ : state)
        window.tmrPlaybackPosition_Timer();
    state.counters["rows"] = window.rowCount();
    window.DriveIndex = saved;
    window.RefreshTrackList();
}
BENCHMARK(TickWithoutDrive);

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
