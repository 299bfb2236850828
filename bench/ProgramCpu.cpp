/*
 * Drives a copy of the built program through a table of screen states in a private X server and
 * reports the CPU share and memory of each. Every run writes a new disc image into the copy,
 * starts the program, clicks its way to the wanted state, lets it settle and only then samples the
 * process's CPU ticks from /proc. The samples of a case's runs are pooled for the minimum, median
 * and maximum. A failed run ends its case but not the cases after it.
 */
#include "ProgramCpu.h"

#include "Desktop.h"
#include "FaceLayout.h"
#include "TestHome.h"
#include "Tools.h"
#include "XServer.h"
#include "discgen/DiscImage.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace bench {
namespace {

namespace fs = std::filesystem;

// Good is a full disc of three tracks; Refused is a lone .cue file whose text is not a cue sheet.
enum class Image { Good, Refused };
// What happens to the disc image while the tray is open (the tray is then shut).
enum class Breakage { None, EmptyBin, DeletedBin, GarbageSheet };

// One row of the table. The steps are taken in a fixed order: Tracks panel, breakage, play, disc
// view.
struct Case {
    const char* name;
    Image image;
    bool tracksPanel; // the Tracks panel is opened
    bool play; // the first track plays (from the Tracks panel)
    bool discViewAfter; // then back to the disc view
    Breakage breakage;
};

// The names are also what the case filter searches, as a case-sensitive part of the text:
// "playing" selects the last two rows.
const Case kCases[] = {
    {"disc view at rest", Image::Good, false, false, false, Breakage::None},
    {"Tracks panel at rest", Image::Good, true, false, false, Breakage::None},
    {"Tracks panel, no rows (the only image refused)", Image::Refused, true, false, false, Breakage::None},
    {"Tracks panel, .bin emptied while the tray was open", Image::Good, true, false, false, Breakage::EmptyBin},
    {"Tracks panel, .bin deleted while the tray was open", Image::Good, true, false, false, Breakage::DeletedBin},
    {"Tracks panel, sheet garbage after the tray was open", Image::Good, true, false, false, Breakage::GarbageSheet},
    {"Tracks panel, playing", Image::Good, true, true, false, Breakage::None},
    {"disc view, playing", Image::Good, true, true, true, Breakage::None},
};

// Shared by writeDisc and breakImage, so that the files broken are the ones written.
constexpr const char* kStem = "Bench Disc";

// CPU time of every thread the process has had, in clock ticks.
long long cpuTicks(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself contain spaces or a closing
    // parenthesis, so the fields are counted from the last one. If the process is gone the text is
    // empty and the result is -1.
    const auto end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    // Fields after the name: state (3) ... utime (14) and stime (15).
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            utime = std::stoll(field);
        else if (index == 15)
            stime = std::stoll(field);
    }
    // The total runs from the start of the process, so a caller needs the difference of two
    // readings.
    return utime + stime;
}

double residentMegabytes(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // A line such as "VmRSS: 51200 kB" gives 50.0: stod skips the leading blanks and stops at
        // the unit.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// The program folder of the runs: a copy of the built one (the program finds its face and its
// virtual drives beside itself) whose "Virtual Drives" hold only the benchmark's image.
bool copyProgram(const QString& from, const fs::path& to)
{
    std::error_code error;
    fs::create_directories(to, error);
    for (const auto& entry : fs::directory_iterator(from.toStdString(), error)) {
        // Left out because writeDisc clears and refills this folder in the copy for every run.
        if (entry.path().filename() == "Virtual Drives")
            continue;
        fs::copy(entry.path(), to / entry.path().filename(), fs::copy_options::recursive, error);
        if (error) {
            std::fprintf(stderr, "cannot copy %s: %s\n", entry.path().c_str(), error.message().c_str());
            return false;
        }
    }
    // This also catches a source folder that cannot be read: the loop then has no entries and the
    // copy has no executable.
    return fs::exists(to / "tamberlyn");
}

// A disc with CD-TEXT: a first track long enough to play through every sample, two short ones.
void writeDisc(const fs::path& folder, Image image, int playSeconds)
{
    // The folder is emptied first, so an image broken in the run before is not carried into this
    // one.
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    if (image == Image::Refused) {
        std::ofstream(folder / (std::string(kStem) + ".cue")) << "This is not a cue sheet.\n";
        return;
    }
    discgen::DiscContent disc;
    disc.title = "Bench";
    disc.performer = "Tamberlyn";
    disc.tracks.push_back({true, discgen::noiseSectors(std::size_t(playSeconds) * 75, 1), "Long", "Tamberlyn"});
    disc.tracks.push_back({true, discgen::noiseSectors(10 * 75, 2), "Short", "Tamberlyn"});
    disc.tracks.push_back({true, discgen::noiseSectors(10 * 75, 3), "Shorter", "Tamberlyn"});
    discgen::writeCueImage(folder, kStem, disc);
}

// Every case with a breakage uses a good image, and it has to: resize_file throws if there is no
// .bin file.
void breakImage(const fs::path& folder, Breakage breakage)
{
    const fs::path bin = folder / (std::string(kStem) + ".bin");
    const fs::path cue = folder / (std::string(kStem) + ".cue");
    switch (breakage) {
    case Breakage::None: break;
    case Breakage::EmptyBin: fs::resize_file(bin, 0); break;
    case Breakage::DeletedBin: fs::remove(bin); break;
    case Breakage::GarbageSheet: std::ofstream(cue, std::ios::trunc) << "\x01\x02 garbage \xff\xfe\n"; break;
    }
}

// An empty failure text means success. There is one percentage for each sample, and the caller
// drops those of a failed run.
struct RunResult {
    std::vector<double> percents;
    double residentMb = 0;
    QString failure;
};

// One session of the program with its own home. The destructor ends the process, so the next run
// can rewrite the shared program folder with nothing using it.
class Run {
public:
    Run(const e2e::XServer& server, const fs::path& program)
        : desktop_(server.display())
        , program_(program)
    {
        QProcessEnvironment environment = home_.environment(server.display());
        // Qt Quick then paints without the GPU, so the cost of drawing shows up as CPU time of the
        // process.
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        process_.setProcessEnvironment(environment);
        process_.setProgram(QString::fromStdString((program / "tamberlyn").string()));
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
    }
    ~Run()
    {
        process_.terminate();
        // The program has 5 seconds to close after the polite request and is then killed.
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    RunResult measure(const Case& c, const ProgramCpuOptions& options)
    {
        RunResult result;
        const fs::path drives = program_ / "Virtual Drives";
        // The first track must outlast the settling and all samples, or playback would move on
        // during the measurement. With 5 s of settling and 4 samples of 10 s it lasts 75 s; the 30
        // spare seconds cover the clicks and pauses before.
        writeDisc(drives, c.image, options.settleSeconds + options.samples * options.sampleSeconds + 30);
        process_.start();
        if (!process_.waitForStarted(5000))
            return fail(result, QStringLiteral("the program does not start"));
        // The window can appear before it has its final size, so the clicks wait until it is 700
        // by 603.
        window_ = desktop_.waitForWindow(QStringLiteral("^Tamberlyn$"), 20000);
        if (window_.isEmpty()
            || !e2e::waitUntil([&] { return desktop_.geometry(window_).size() == QSize(700, 603); }, 5000))
            return fail(result, QStringLiteral("no main window"));
        // The pointer rests over the face, where the user left it (the middle of the screen).
        e2e::runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("512")},
                     process_.processEnvironment());
        e2e::pause(1000);
        if (c.tracksPanel)
            click(e2e::face::tracksButton);
        // The image is changed between the two clicks on the tray button, half a second after the
        // first, so that the tray is open when the files change and shuts on the changed disc.
        if (c.breakage != Breakage::None) {
            click(e2e::face::trayButton);
            e2e::pause(500);
            breakImage(drives, c.breakage);
            click(e2e::face::trayButton);
        }
        if (c.play)
            click(e2e::face::playButton);
        if (c.discViewAfter)
            click(e2e::face::discViewButton);
        // Lets the work of starting up, reading the disc and answering the clicks die down before
        // the first sample.
        e2e::pause(options.settleSeconds * 1000);

        // Counted from here, so sound made before the samples does not enter the check below.
        const qint64 captured = home_.capturedBytes();
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        for (int sample = 0; sample < options.samples; ++sample) {
            const long long before = cpuTicks(process_.processId());
            e2e::pause(options.sampleSeconds * 1000);
            const long long after = cpuTicks(process_.processId());
            if (before < 0 || after < 0)
                return fail(result, QStringLiteral("the program ended"));
            // Ticks become a share of one core: 25 ticks in a 10-second sample at 100 ticks a
            // second are 2.5 %. Several busy threads can bring it above 100.
            result.percents.push_back(100.0 * double(after - before) / double(ticksPerSecond)
                                      / double(options.sampleSeconds));
        }
        result.residentMb = residentMegabytes(process_.processId());
        // Playing means sound reaches the device: at least half the sampled time of audio.
        const qint64 heard = home_.capturedBytes() - captured;
        // CD audio is 176,400 bytes a second. Four samples of 10 s therefore need at least
        // 3,528,000 bytes, half of what full playback gives. The cast keeps the product in 64
        // bits.
        if (c.play && heard < qint64(options.samples) * options.sampleSeconds * 176400 / 2)
            return fail(result, QStringLiteral("nothing played (%1 bytes of sound)").arg(heard));
        if (!c.play && heard > 0)
            return fail(result, QStringLiteral("something played"));
        return result;
    }

private:
    void click(QPoint control)
    {
        desktop_.click(window_, control.x(), control.y());
        // Gives the program time to act on the click before the next step.
        e2e::pause(300);
    }
    static RunResult fail(RunResult& result, const QString& why)
    {
        result.failure = why;
        return result;
    }

    // Declared before the process, so the home is still there when the process object is
    // destroyed.
    e2e::TestHome home_;
    e2e::Desktop desktop_;
    fs::path program_;
    QProcess process_;
    QString window_;
};

} // namespace

bool runProgramCpuCases(const ProgramCpuOptions& options)
{
    QTemporaryDir root;
    const e2e::XServer server;
    if (!root.isValid() || !server.running()) {
        std::fprintf(stderr, "no private X server: %s\n", qPrintable(server.failure()));
        return false;
    }
    const fs::path program = fs::path(root.path().toStdString()) / "program";
    if (!copyProgram(options.programFolder, program))
        return false;

    std::printf("The program under Xvfb, software scene graph: %d runs x %d samples of %d s per case, %d s after "
                "the last action\n",
                options.runs, options.samples, options.sampleSeconds, options.settleSeconds);
    std::printf("%-52s %28s %12s\n", "Case", "CPU, % of one core (min/median/max)", "RSS (MB)");
    bool allRan = true;
    for (const Case& c : kCases) {
        if (!options.caseFilter.isEmpty() && !QString::fromLatin1(c.name).contains(options.caseFilter))
            continue;
        std::vector<double> percents;
        std::vector<double> resident;
        for (int run = 0; run < options.runs; ++run) {
            // Built anew for each run, so the program has ended before the next run starts.
            Run session(server, program);
            const RunResult result = session.measure(c, options);
            // The samples of earlier runs of this case are kept and still printed, but the
            // function returns false.
            if (!result.failure.isEmpty()) {
                std::printf("%-52s failed: %s\n", c.name, qPrintable(result.failure));
                allRan = false;
                break;
            }
            percents.insert(percents.end(), result.percents.begin(), result.percents.end());
            resident.push_back(result.residentMb);
        }
        // Nothing to print if the first run failed or no samples were asked for. Past this point
        // both lists have at least one value, so front and back are valid.
        if (percents.empty())
            continue;
        std::sort(percents.begin(), percents.end());
        std::sort(resident.begin(), resident.end());
        // With an even number of samples the median is the upper of the middle two: of 12, the
        // seventh.
        std::printf("%-52s %10.2f / %5.2f / %5.2f %8.1f-%.1f\n", c.name, percents.front(),
                    percents[percents.size() / 2], percents.back(), resident.front(), resident.back());
        // A case takes long, so its row is pushed out at once even when the output goes to a file
        // or pipe.
        std::fflush(stdout);
    }
    return allRan;
}

} // namespace bench
