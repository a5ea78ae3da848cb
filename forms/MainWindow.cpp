#include "forms/MainWindow.h"

#include "files/Folder.h"
#include "forms/AboutBox.h"
#include "forms/ButtonKeys.h"
#include "forms/EditorPage.h"
#include "forms/FolderDialog.h"
#include "forms/FolderListing.h"
#include "forms/FolderStrip.h"
#include "forms/FromId3v2Menu.h"
#include "forms/LogoStrip.h"
#include "forms/Look.h"
#include "forms/MassTagPage.h"
#include "forms/NamesFromTagsPage.h"
#include "forms/ReportBox.h"
#include "forms/RunFrame.h"
#include "forms/RunNotice.h"
#include "forms/TagsFromNamesPage.h"
#include "forms/WindowFrame.h"
#include "forms/WindowStretch.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/FixedRows.h"
#include "platform/Logo.h"
#include "platform/Preferences.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabWidget>

using platform::named;

namespace {

// The client area under the menu bar. The form was designed at 378 pixels,
// but its creation sets the outer height to 430, which with the title bar,
// menu bar and frame it was made for leaves 387: the logo strip then ends
// just above the status bar, and the progress bar at 371 lies inside the
// status bar strip.
constexpr int kClientWidth = 489;
constexpr int kClientHeight = 387;
constexpr int kStatusBarHeight = 18;

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                              | Qt::WindowCloseButtonHint)
    , work_(files::workingFolder())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Ondrel  v1.1 Sk"));
    setWindowIcon(platform::programIcon());
    move(277, 160);

    QMenuBar* menu = named(menuBar(), "MainMenu1");
    QMenu* fileMenu = named(menu->addMenu(QStringLiteral("&Súbor")), "FileMenu");
    // Ctrl+Alt keeps the text fields' own Ctrl+Z and Ctrl+Y for their text.
    QAction* undo = named(fileMenu->addAction(QStringLiteral("&Vrátiť posledný beh")), "FileUndoMenu");
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    QAction* redo = named(fileMenu->addAction(QStringLiteral("&Znova vykonať")), "FileRedoMenu");
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
    fileMenu->addSeparator();
    QAction* exit = named(fileMenu->addAction(QStringLiteral("&Koniec")), "FileExitMenu");
    QMenu* helpMenu = named(menu->addMenu(QStringLiteral("&Pomocník")), "HelpMenu");
    QAction* aboutItem = named(helpMenu->addAction(QStringLiteral("&O programe")), "HelpAboutMenu");
    // LastDir is stored when a folder is confirmed; at exit only the
    // window's size is (see keepSize).
    connect(exit, &QAction::triggered, this, platform::guarded([] { QCoreApplication::quit(); }));
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::keepSize);
    connect(aboutItem, &QAction::triggered, this, platform::guarded([this] { aboutBox().exec(); }));

    auto* client = named(new QWidget(this), "ClientArea");
    client->setMinimumSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    FolderStrip* folders = makeFrame(client);

    // The pages come after the frame, so that the tab order runs through the
    // frame first, as designed. Each is made on its own and handed to the
    // tabs, which take it over.
    listing_ = new FolderListing(*frame_, work_, this);
    editor_ = new EditorPage(*frame_, work_, *listing_, nullptr);
    pages_->addTab(editor_, QStringLiteral("Editovanie Tagu"));
    // Tab 1 hears of a listing first: the list it draws is the one the
    // others count.
    connect(listing_, &FolderListing::aboutToChange, editor_, &EditorPage::listAboutToChange);
    connect(listing_, &FolderListing::listed, editor_, &EditorPage::folderListed);
    connect(listing_, &FolderListing::dropped, editor_, &EditorPage::listDropped);
    auto* runs = new RunFrame(*frame_, *report_, work_, [this](bool renamed) {
        editor_->forgetShownFile();
        if (renamed)
            listing_->relist();
    });
    connect(undo, &QAction::triggered, this, platform::guarded([runs] { runs->undo(); }));
    connect(redo, &QAction::triggered, this, platform::guarded([runs] { runs->redo(); }));
    auto* fromId3v2 = new FromId3v2Menu(*fileMenu, exit, *runs, *pages_);
    connect(listing_, &FolderListing::listed, fromId3v2, &FromId3v2Menu::folderListed);
    massTag_ = new MassTagPage(*runs, nullptr);
    pages_->addTab(massTag_, QStringLiteral("Hromadný Tag"));
    auto* tagsFromNames = new TagsFromNamesPage(*runs, nullptr);
    pages_->addTab(tagsFromNames, QStringLiteral("Tagy podľa súboru"));
    namesFromTags_ = new NamesFromTagsPage(*runs, nullptr);
    pages_->addTab(namesFromTags_, QStringLiteral("Súbory podľa Tagu"));
    pages_->setCurrentWidget(editor_);
    connect(listing_, &FolderListing::listed, tagsFromNames, &TagsFromNamesPage::folderListed);
    // Once the list is drawn, so that the notice stands over the files it
    // speaks of.
    connect(
        listing_, &FolderListing::listed, this,
        [this] { platform::runGuarded([&] { runnotice::tellOfUnfinishedRun(*frame_, work_.folder()); }); },
        Qt::QueuedConnection);

    // A page is entered when it becomes the current page, or when the focus
    // moves into it from outside.
    connect(pages_, &QTabWidget::currentChanged, this,
            [this](int index) { platform::runGuarded([&] { enterPage(pages_->widget(index)); }); });
    // Only a move from another control of this window counts: focus that
    // comes back with the window (after another program, a message box or
    // the About box) enters nothing, or the report of the run just made
    // would vanish.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (!from || !to || from->window() != this || to->window() != this)
            return;
        for (int index = 0; index < pages_->count(); ++index) {
            QWidget* page = pages_->widget(index);
            if (page->isAncestorOf(to) && !page->isAncestorOf(from))
                platform::runGuarded([&] { enterPage(page); });
        }
    });

    fixDesignedSize();
    resize(minimumSize());
    stretchWithWindow(client);
    restoreGeometry(platform::windowGeometry());
    new ReturnPressesButtons(this);

    // The selected folder comes last: it writes the folder strip's label,
    // and restoring LastDir moves it at once. The dialogs wait until they
    // are first opened: a start makes neither.
    selected_ = std::make_unique<SelectedFolder>(folders->folderLabel(), work_);
    selected_->restoreLastFolder();
}

MainWindow::~MainWindow()
{
    // Closing the window on the way down moves the focus; the half
    // destroyed form must not hear of it.
    disconnect(qApp, nullptr, this, nullptr);
}

FolderDialog& MainWindow::folderDialog()
{
    if (!folderDialog_) {
        folderDialog_ = new FolderDialog(*selected_, this);
        selected_.reset();
    }
    return *folderDialog_;
}

AboutBox& MainWindow::aboutBox()
{
    if (!about_)
        about_ = new AboutBox(this);
    return *about_;
}

FolderStrip* MainWindow::makeFrame(QWidget* client)
{
    auto* bevel = named(new QFrame(client), "Bevel1");
    bevel->setGeometry(0, 0, kClientWidth, 1);
    bevel->setAutoFillBackground(true);
    bevel->setBackgroundRole(QPalette::Mid);

    // A panel with a raised inner and a lowered outer bevel.
    auto* bottom = named(new QFrame(client), "MainBottomPanel");
    bottom->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bottom->setGeometry(0, 1, kClientWidth, kClientHeight - 1 - kStatusBarHeight);

    auto* folders = new FolderStrip(bottom);
    connect(folders, &FolderStrip::changeClicked, this, platform::guarded([this] { chooseFolder(); }));

    pages_ = named(new QTabWidget(bottom), "PageControl1");
    pages_->setGeometry(8, 48, 473, 249);
    makeLogoStrip(bottom);

    auto* statusBar = named(new QFrame(client), "StatusBar");
    statusBar->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
    const int widths[WindowFrame::kPanels] = {110, 220, 50};
    const QString texts[WindowFrame::kPanels] = {
        QStringLiteral("MP3 v zozname: 0"), QStringLiteral("Veľkosť : "), QStringLiteral(" ")};
    WindowFrame::Panels panels{};
    for (int i = 0, left = 0; i < WindowFrame::kPanels; left += widths[i], ++i) {
        auto* panel = new QLabel(texts[i], statusBar);
        panel->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
        panel->setGeometry(left, 2, widths[i] - 2, kStatusBarHeight - 2);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        panels[static_cast<std::size_t>(i)] = panel;
    }

    // In front of the status bar, over its third panel and the empty rest.
    auto* progress = named(new QProgressBar(client), "ProgressBar1");
    progress->setGeometry(333, 371, 156, 14);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->raise();

    frame_ = std::make_unique<WindowFrame>(*this, panels, *progress);
    return folders;
}

// The logo strip; the batch report covers the logo while it is shown.
void MainWindow::makeLogoStrip(QWidget* bottom)
{
    logo_ = named(new QFrame(bottom), "LogoPanel");
    logo_->setGeometry(8, 300, 473, 65);
    logo_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    logo_->setLineWidth(2);
    logo_->setAutoFillBackground(true);
    platform::setColour(logo_, QPalette::Window, look::kLogoGround);
    platform::setColour(logo_, QPalette::Base, look::kLogoGround);
    auto* image = named(new QLabel(logo_), "Image1");
    image->setGeometry(2, 2, 469, 61);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setPixmap(logoStrip(QSize(473, 61)));
    // The report fills the strip's inner area, over the logo, so its lines
    // can be read; a box taller than the strip would show only rows 26 to 29
    // of a report. The batch runs keep the newest line in view.
    report_ = named(new QListWidget(logo_), "OutPutBox");
    report_->setGeometry(2, 2, 469, 61);
    platform::setColour(report_, QPalette::Window, look::kReportGround);
    platform::setColour(report_, QPalette::Base, look::kReportGround);
    platform::setColour(report_, QPalette::WindowText, look::kReportText);
    platform::setColour(report_, QPalette::Text, look::kReportText);
    QFont reportFont = font();
    reportFont.setPixelSize(13);
    report_->setFont(reportFont);
    report_->setItemDelegate(new platform::FixedRowsDelegate(16, 0, report_));
    report_->setUniformItemSizes(true);
    report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reportbox::makeReadable(*report_);
    report_->hide();
    report_->setEnabled(false);
}

void MainWindow::fixDesignedSize()
{
    // The client area under the menu bar; the user may make it larger.
    setMinimumSize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
}

// The window grows the list of files and the report: the pages take the
// upper half of a taller window, the logo strip with the report the lower;
// the width goes to both, and to the folder strip. The status bar and the
// progress bar stay at the bottom, the progress bar at the right end.
void MainWindow::stretchWithWindow(QWidget* client)
{
    using Share = WindowStretch::Share;
    constexpr Share no = Share::None, all = Share::Whole, upper = Share::Upper, lower = Share::Lower;
    auto* stretch = new WindowStretch(*client, QSize(kClientWidth, kClientHeight));
    stretch->add("Bevel1", {no, no, all, no});
    stretch->add("MainBottomPanel", {no, no, all, all});
    stretch->add("Panel2", {no, no, all, no});
    stretch->add("Button1", {all, no, no, no});
    stretch->add("PageControl1", {no, no, all, upper});
    stretch->add("MP3ListGroupBox", {no, no, all, upper});
    stretch->add("ListView", {no, no, all, upper});
    stretch->add("RefreshDirectoryBtn", {no, upper, all, no});
    stretch->add("LogoPanel", {no, upper, all, lower});
    stretch->add("OutPutBox", {no, no, all, lower});
    stretch->add("StatusBar", {no, all, all, no});
    stretch->add("ProgressBar1", {all, all, no, no});
}

void MainWindow::keepSize()
{
    // The size is a convenience: a settings file that cannot be written
    // must not hold up the close, nor ask anything on the way out.
    try {
        platform::setWindowGeometry(saveGeometry());
    } catch (const std::exception&) {
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    keepSize();
    QMainWindow::closeEvent(event);
}

// The rest of the frame, entering tab 1, 2 or 4: the logo in view and the
// report hidden.
void MainWindow::restFrame()
{
    fixDesignedSize();
    logo_->setVisible(true);
    report_->setVisible(false);
    report_->setEnabled(false);
}

void MainWindow::enterPage(QWidget* page)
{
    // Entering tab 3 changes nothing: the report of its run stays in view.
    if (page == editor_ || page == namesFromTags_) {
        restFrame();
    } else if (page == massTag_) {
        restFrame();
        frame_->clearFileStatus();
    }
}

void MainWindow::chooseFolder()
{
    const std::string kept = work_.selectedFolder();
    // However the dialog ends, also when the folder kept cannot be entered
    // again, the list holds names of the selected folder or none.
    const auto listMatchesFolder = qScopeGuard([this] { listing_->dropIfOtherFolder(); });
    FolderDialog& dialog = folderDialog();
    if (dialog.exec() == FolderDialog::OkResult)
        listing_->list();
    else
        dialog.setSelectedFolder(kept);
}

void MainWindow::openFolder(const std::string& folder, const std::string& fileName)
{
    if (folderDialog_)
        folderDialog_->setSelectedFolder(folder);
    else
        selected_->enter(folder);
    pages_->setCurrentWidget(editor_);
    listing_->list();
    if (!fileName.empty())
        editor_->showFile(fileName);
}
