// A whole batch run through the window over 10,000 files, started as the
// click on its button starts it (the page reads its fields and makes the
// run), against the same per-file steps called alone over the
// same listed files in the same order, each change journalled as the
// window journals it (what the journal costs over the bare steps is
// measured in steps_bench). The difference is what the window costs:
// report lines, status text, progress bar, the animation and the drawing
// of all of it. The rename run also lists the folder again at its
// end; it is measured against the steps alone and against the steps
// followed by that listing.

#include "BenchSupport.h"
#include "WindowFixture.h"

#include "batch/Losses.h"
#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/Outcome.h"
#include "batch/TagsFromNames.h"
#include "files/Paths.h"
#include "journal/Journal.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

const int kFiles = bench::fileCount(10000);

bench::ScratchDir& scratch()
{
    static bench::ScratchDir dir;
    return dir;
}

int errorBoxes = 0;

// Made on first use, ended before the application object.
std::unique_ptr<MainWindow> forms;

MainWindow& mainForm()
{
    if (!forms) {
        forms = bench::windowOn(scratch().path().string());
        forms->show();
        // The mass tag run writes the artist row only.
        bench::control<QTabWidget>(*forms, "PageControl1").setCurrentWidget(&bench::control(*forms, "TabSheet2"));
        bench::control<QLineEdit>(*forms, "MassArtistEdit").setText(QStringLiteral("Nova"));
        bench::control<QCheckBox>(*forms, "MassArtistCheckBox").click();
    }
    return *forms;
}

// Half tagged, half untagged files under their first names, listed in the
// window, and the run's tab on top, all outside the timed part. Answers the
// listed files' paths in the order of the list.
std::vector<std::string> freshFolder(benchmark::State& state, const char* page)
{
    state.PauseTiming();
    MainWindow& form = mainForm();
    bench::makeFixture(scratch().path(), kFiles);
    bench::listFolder(form);
    bench::control<QTabWidget>(form, "PageControl1").setCurrentWidget(&bench::control(form, page));
    QCoreApplication::processEvents();
    const FileList& list = bench::fileList(form);
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(list.model()->rowCount()));
    const std::string folder = bench::control<platform::DirectoryList>(form, "DirectoryListBox").directory();
    // The fixture's names are plain ASCII: their captions are their bytes.
    for (int row = 0; row < list.model()->rowCount(); ++row)
        paths.push_back(
            files::pathInFolder(folder, platform::toFileName(list.model()->index(row, 0).data().toString())));
    if (static_cast<int>(paths.size()) != kFiles)
        state.SkipWithError("the fixture was not listed");
    errorBoxes = 0;
    state.ResumeTiming();
    return paths;
}

// A run that showed an error box, or whose summary is not the expected one,
// measured something else than a whole run.
void checkRun(benchmark::State& state, const QString& summary)
{
    const QListWidget& report = bench::control<QListWidget>(mainForm(), "OutPutBox");
    const int lines = report.count();
    if (errorBoxes != 0)
        state.SkipWithError("an error box was shown");
    else if (lines == 0 || report.item(lines - 1)->text() != summary)
        state.SkipWithError("the run did not end with its summary");
}

void windowRun(benchmark::State& state, const char* page, const char* button, const QString& summary)
{
    MainWindow& form = mainForm();
    for (auto _ : state) {
        freshFolder(state, page);
        bench::control<QPushButton>(form, button).click();
        // Until the window shows how the run ended.
        QCoreApplication::processEvents();
        state.PauseTiming();
        checkRun(state, summary);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The journal of one run, begun and ended as the window's run does it.
std::unique_ptr<journal::Writer> runJournal()
{
    return journal::Writer::begin(journal::defaultStateFolder(), scratch().path().string(), "Bench");
}

template <typename Step>
void stepsAlone(benchmark::State& state, const char* page, Step step)
{
    for (auto _ : state) {
        const std::vector<std::string> paths = freshFolder(state, page);
        const std::unique_ptr<journal::Writer> journal = runJournal();
        for (const std::string& path : paths)
            benchmark::DoNotOptimize(step(path, journal.get()));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

QString applied(int files) { return QStringLiteral("Applied tags to %1 files.").arg(files); }

// Every second file of the fixture is tagged, and only those are renamed.
QString renamed(int files) { return QStringLiteral("Renamed %1 files.").arg((files + 1) / 2); }

void BM_MassTagSteps(benchmark::State& state)
{
    batch::MassTagSettings settings;
    settings.fields.artist = "Nova";
    settings.setArtist = true;
    const batch::TagPatch patch = batch::massTagPatch(settings);
    stepsAlone(state, "TabSheet2",
               [&](const std::string& path, journal::Writer* journal) { return batch::massTagFile(path, patch, journal); });
}

void BM_MassTagWindow(benchmark::State& state)
{
    windowRun(state, "TabSheet2", "MassApplyTagBtn", applied(kFiles));
}

void BM_TagsFromNamesSteps(benchmark::State& state)
{
    const batch::TagsFromNamesSettings settings{"-", false};
    stepsAlone(state, "TabSheet3",
               [&](const std::string& path, journal::Writer* journal) {
                   return batch::tagsFromNameFile(path, settings, journal);
               });
}

void BM_TagsFromNamesWindow(benchmark::State& state)
{
    windowRun(state, "TabSheet3", "SetTagsByFileBtn", applied(kFiles));
}

void BM_NamesFromTagsSteps(benchmark::State& state)
{
    const batch::NamesFromTagsSettings settings{"-", false};
    stepsAlone(state, "TabSheet4",
               [&](const std::string& path, journal::Writer* journal) {
                   return batch::nameFromTagFile(path, settings, journal);
               });
}

// The steps, then the listing that the rename run ends with.
void BM_NamesFromTagsStepsThenList(benchmark::State& state)
{
    const batch::NamesFromTagsSettings settings{"-", false};
    MainWindow& form = mainForm();
    for (auto _ : state) {
        const std::vector<std::string> paths = freshFolder(state, "TabSheet4");
        {
            const std::unique_ptr<journal::Writer> journal = runJournal();
            for (const std::string& path : paths)
                benchmark::DoNotOptimize(batch::nameFromTagFile(path, settings, journal.get()));
        }
        // A listing empties the list before it reads the folder.
        bench::listFolder(form);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The same with the check the window makes before a run that may destroy
// values (a name of an empty artist or title): the rename reads every tag
// for it first, as no name alone tells what it would lose.
void BM_NamesFromTagsCheckStepsThenList(benchmark::State& state)
{
    const batch::NamesFromTagsSettings settings{"-", false};
    const batch::Action action{settings};
    MainWindow& form = mainForm();
    for (auto _ : state) {
        const std::vector<std::string> paths = freshFolder(state, "TabSheet4");
        std::vector<std::string> names;
        for (const std::string& path : paths)
            names.emplace_back(files::fileNameOf(path));
        if (batch::findLosses(scratch().path().string(), names, action).any())
            state.SkipWithError("the fixture would lose values");
        {
            const std::unique_ptr<journal::Writer> journal = runJournal();
            for (const std::string& path : paths)
                benchmark::DoNotOptimize(batch::nameFromTagFile(path, settings, journal.get()));
        }
        bench::listFolder(form);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_NamesFromTagsWindow(benchmark::State& state)
{
    windowRun(state, "TabSheet4", "Button3", renamed(kFiles));
}

} // namespace

BENCHMARK(BM_MassTagSteps)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_MassTagWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TagsFromNamesSteps)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TagsFromNamesWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_NamesFromTagsSteps)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_NamesFromTagsStepsThenList)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_NamesFromTagsCheckStepsThenList)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_NamesFromTagsWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    // The program's forms without a display, without the user's settings,
    // and with error boxes counted instead of waiting for a person.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static bench::ScratchDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
    // The journals of the runs stay in the scratch folder too.
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString((config.path() / "state").string()));
    platform::Application app(argc, argv);
    platform::setErrorBoxHandler([](const QString&, const QString&) { ++errorBoxes; });
    const int status = bench::runWithRatios(argc, argv,
        {{"BM_MassTagWindow", "BM_MassTagSteps", 1.2},
         {"BM_TagsFromNamesWindow", "BM_TagsFromNamesSteps", 1.2},
         {"BM_NamesFromTagsWindow", "BM_NamesFromTagsSteps", 1.2},
         {"BM_NamesFromTagsWindow", "BM_NamesFromTagsStepsThenList", 1.1},
         {"BM_NamesFromTagsWindow", "BM_NamesFromTagsCheckStepsThenList", 1.1}});
    forms.reset();
    platform::setErrorBoxHandler({});
    return status;
}
