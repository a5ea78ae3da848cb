#include "forms/Main.h"

#include "browse/Listing.h"
#include "files/Folder.h"
#include "forms/About.h"
#include "forms/DirForm.h"
#include "platform/Application.h"
#include "platform/FixedRows.h"
#include "platform/FolderList.h"
#include "platform/Logo.h"
#include "platform/MessageBox.h"
#include "platform/NameOrder.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>

TMainForm* MainForm = nullptr;

namespace {

// The client area under the menu bar. The form was designed at 378 pixels,
// but its creation handler sets the outer height to 430, which with the
// title bar, menu bar and frame it was made for leaves 387: the logo strip
// then ends just above the status bar, and the progress bar at 371 lies
// inside the status bar strip.
constexpr int kClientWidth = 489;
constexpr int kClientHeight = 387;
constexpr int kStatusBarHeight = 18;
constexpr int kStatusPanelCount = 3;
constexpr int kListRowHeight = 16;
constexpr int kListColumnWidth = 200;
// Where ListView keeps a name whose bytes its shown text cannot give back.
// Set on an item whose caption the user edited in place.
constexpr int kEditedRole = Qt::UserRole;

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A panel with a raised inner and a lowered outer bevel.
QFrame* etchedPanel(QWidget* parent, const char* name, const QRect& place)
{
    auto* panel = named(new QFrame(parent), name);
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setGeometry(place);
    return panel;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QPoint& place)
{
    auto* result = named(new QLabel(text, parent), name);
    result->move(place);
    result->adjustSize();
    return result;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* result = named(new QPushButton(caption, parent), name);
    result->setGeometry(place);
    return result;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* result = named(new QGroupBox(caption, parent), name);
    result->setGeometry(place);
    return result;
}

QLabel* statusPanel(const QFrame* bar, int index)
{
    return bar->findChild<QLabel*>(QStringLiteral("StatusBarPanel%1").arg(index), Qt::FindDirectChildrenOnly);
}

// The client area under the menu bar, and the user cannot resize it.
void fixDesignedSize(TMainForm& form)
{
    form.setFixedSize(kClientWidth, form.MainMenu1->sizeHint().height() + kClientHeight);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    widget->setPalette(colours);
}

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                              | Qt::MSWindowsFixedSizeDialogHint)
{
    // Valid from here on, as the creation handlers of all forms expect.
    MainForm = this;
    setupFrame();
    setupTab1();
    setupBatchTabs();
    try {
        FormCreate();
    } catch (...) {
        platform::showException();
    }
}

TMainForm::~TMainForm()
{
    // Closing the window on the way down moves the focus; the half
    // destroyed form must not hear of it.
    disconnect(qApp, nullptr, this, nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::setupFrame()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Ondrel  v1.1 Sk"));
    setWindowIcon(platform::programIcon());
    move(277, 160);

    MainMenu1 = named(menuBar(), "MainMenu1");
    FileMenu = named(MainMenu1->addMenu(QStringLiteral("&Súbor")), "FileMenu");
    FileExitMenu = named(FileMenu->addAction(QStringLiteral("&Koniec")), "FileExitMenu");
    HelpMenu = named(MainMenu1->addMenu(QStringLiteral("&Pomocník")), "HelpMenu");
    HelpAboutMenu = named(HelpMenu->addAction(QStringLiteral("&O programe")), "HelpAboutMenu");
    connect(FileExitMenu, &QAction::triggered, this, platform::guarded([this] { FileExitMenuClick(); }));
    connect(HelpAboutMenu, &QAction::triggered, this, platform::guarded([this] { HelpAboutMenuClick(); }));

    auto* client = named(new QWidget(this), "ClientArea");
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    Bevel1 = named(new QFrame(client), "Bevel1");
    Bevel1->setGeometry(0, 0, kClientWidth, 1);
    Bevel1->setAutoFillBackground(true);
    Bevel1->setBackgroundRole(QPalette::Mid);

    MainBottomPanel = etchedPanel(client, "MainBottomPanel", QRect(0, 1, kClientWidth, kClientHeight - 1 - kStatusBarHeight));

    // The folder strip.
    Panel2 = etchedPanel(MainBottomPanel, "Panel2", QRect(8, 8, 473, 34));
    Label7 = label(Panel2, "Label7", QStringLiteral("Zvolený priečinok : "), QPoint(10, 9));
    setTextColour(Label7, Qt::black);
    // The label was placed for a narrower font; it keeps its width, which
    // the folder list shortens the folder to, and starts after Label7.
    DirectoryLabel = named(new QLabel(Panel2), "DirectoryLabel");
    DirectoryLabel->setGeometry(std::max(104, Label7->geometry().right() + 2), 9, 209, 16);
    setTextColour(DirectoryLabel, QColor(128, 0, 64));
    Button1 = button(Panel2, "Button1", QStringLiteral("Zmeniť priečinok"), QRect(352, 6, 115, 24));
    Button1->setToolTip(QStringLiteral("Zvolte pracovnú zónu"));
    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { Button1Click(); }));

    PageControl1 = named(new QTabWidget(MainBottomPanel), "PageControl1");
    PageControl1->setGeometry(8, 48, 473, 249);
    const auto addPage = [this](const char* name, const QString& caption) {
        auto* page = named(new QWidget, name);
        PageControl1->addTab(page, caption);
        return page;
    };
    TabSheet1 = addPage("TabSheet1", QStringLiteral("Editovanie Tagu"));
    TabSheet2 = addPage("TabSheet2", QStringLiteral("Hromadný Tag"));
    TabSheet3 = addPage("TabSheet3", QStringLiteral("Tagy podľa súboru"));
    TabSheet4 = addPage("TabSheet4", QStringLiteral("Súbory podľa Tagu"));
    PageControl1->setCurrentWidget(TabSheet1);

    // The logo strip; the batch report covers the logo while it is shown.
    LogoPanel = named(new QFrame(MainBottomPanel), "LogoPanel");
    LogoPanel->setGeometry(8, 300, 473, 65);
    LogoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LogoPanel->setLineWidth(2);
    LogoPanel->setAutoFillBackground(true);
    QPalette black = LogoPanel->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::Base, Qt::black);
    LogoPanel->setPalette(black);
    Image1 = named(new QLabel(LogoPanel), "Image1");
    Image1->setGeometry(2, 2, 469, 61);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(platform::drawLogo(QSize(473, 61)));
    // The report fills the strip's inner area, over the logo, so its lines
    // can be read; a box taller than the strip would show only rows 26 to 29
    // of a report. The batch runs keep the newest line in view.
    OutPutBox = named(new QListWidget(LogoPanel), "OutPutBox");
    OutPutBox->setGeometry(2, 2, 469, 61);
    OutPutBox->setPalette(black);
    setTextColour(OutPutBox, Qt::yellow);
    QFont reportFont = font();
    reportFont.setPixelSize(13);
    OutPutBox->setFont(reportFont);
    OutPutBox->setItemDelegate(new platform::FixedRowsDelegate(16, 0, OutPutBox));
    OutPutBox->setUniformItemSizes(true);
    OutPutBox->setSelectionMode(QAbstractItemView::SingleSelection);
    OutPutBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OutPutBox->hide();
    OutPutBox->setEnabled(false);

    StatusBar = named(new QFrame(client), "StatusBar");
    StatusBar->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
    const int panelWidths[kStatusPanelCount] = {110, 220, 50};
    const QString panelTexts[kStatusPanelCount] = {
        QStringLiteral("MP3 v zozname: 0"), QStringLiteral("Veľkosť : "), QStringLiteral(" ")};
    for (int i = 0, left = 0; i < kStatusPanelCount; left += panelWidths[i], ++i) {
        auto* panel = new QLabel(panelTexts[i], StatusBar);
        panel->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
        panel->setGeometry(left, 2, panelWidths[i] - 2, kStatusBarHeight - 2);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
    }

    // In front of the status bar, over its third panel and the empty rest.
    ProgressBar1 = named(new QProgressBar(client), "ProgressBar1");
    ProgressBar1->setGeometry(333, 371, 156, 14);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->raise();

    // Tab 1: the list and the three boxes the listing switches.
    MP3ListGroupBox = groupBox(TabSheet1, "MP3ListGroupBox", QStringLiteral("Dvojité kliknutie pre prehrávanie"),
        QRect(240, 16, 225, 177));
    ListView = named(new QListWidget(MP3ListGroupBox), "ListView");
    ListView->setGeometry(10, 15, 221, 162);
    ListView->setItemDelegate(new platform::FixedRowsDelegate(kListRowHeight, kListColumnWidth, ListView));
    ListView->setUniformItemSizes(true);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    ListView->setTextElideMode(Qt::ElideRight);
    ListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A caption the user edits in place names the file by its new text from
    // then on, instead of the listed bytes.
    connect(ListView, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const auto row = static_cast<std::size_t>(ListView->row(item));
        if (row < listedNames_.size() && item->text() != QFile::decodeName(QByteArray::fromStdString(listedNames_[row])))
            item->setData(kEditedRole, true);
    });
    RefreshDirectoryBtn = button(TabSheet1, "RefreshDirectoryBtn", QStringLiteral("Znovu načítať MP3"),
        QRect(242, 197, 223, 24));
    RefreshDirectoryBtn->setToolTip(QStringLiteral("Obnov !"));
    connect(RefreshDirectoryBtn, &QPushButton::clicked, this, platform::guarded([this] { RefreshDirectoryBtnClick(); }));

    NoMp3SelectedGroupBox = groupBox(TabSheet1, "NoMp3SelectedGroupBox", QStringLiteral("Zobrazenie tagu"),
        QRect(1, 16, 225, 177));
    Label1 = label(NoMp3SelectedGroupBox, "Label1", QStringLiteral("Vyberte MP3 súbor."), QPoint(58, 82));
    TagEditGroupBox = groupBox(TabSheet1, "TagEditGroupBox", QStringLiteral("Zobrazenie Tagu"), QRect(8, 16, 225, 201));
    TagEditGroupBox->hide();
    NoTagGroupBox = groupBox(TabSheet1, "NoTagGroupBox", QStringLiteral("Zobrazenie Tagu"), QRect(8, 16, 225, 177));
    NoTagGroupBox->setToolTip(QStringLiteral("Vyberte MP3 zo zoznamu"));
    NoTagGroupBox->hide();

    // A page is entered when it becomes the current page, or when the focus
    // moves into it from outside.
    const auto enterPage = [this](QWidget* page) {
        if (page == TabSheet1 || page == TabSheet4)
            TabSheet1Enter();
        else if (page == TabSheet2)
            TabSheet2Enter();
    };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this, enterPage](int index) {
        platform::runGuarded([&] { enterPage(PageControl1->widget(index)); });
    });
    // Only a move from another control of this window counts: focus that
    // comes back with the window (after another program, a message box or
    // the About box) enters nothing, or the report of the run just made
    // would vanish.
    connect(qApp, &QApplication::focusChanged, this, [this, enterPage](QWidget* from, QWidget* to) {
        if (!from || !to || from->window() != this || to->window() != this)
            return;
        for (QWidget* page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4}) {
            if (page->isAncestorOf(to) && !page->isAncestorOf(from))
                platform::runGuarded([&] { enterPage(page); });
        }
    });
}

// The genre names are a constant table (tag/Genres.h) with nothing to fill
// in; what is left of creation is the window's size.
void TMainForm::FormCreate()
{
    fixDesignedSize(*this);
}

void TMainForm::TabSheet1Enter()
{
    fixDesignedSize(*this);
    LogoPanel->setVisible(true);
    OutPutBox->setVisible(false);
    OutPutBox->setEnabled(false);
}

void TMainForm::TabSheet2Enter()
{
    TabSheet1Enter();
    SetStatusPanel(1, QString());
}

void TMainForm::FileExitMenuClick()
{
    QCoreApplication::quit();
}

void TMainForm::HelpAboutMenuClick()
{
    if (AboutForm)
        AboutForm->exec();
}

void TMainForm::Button1Click()
{
    platform::DirectoryList* folders = SelectDirectoryForm->DirectoryListBox;
    const std::string kept = folders->directory();
    if (SelectDirectoryForm->exec() == TSelectDirectoryForm::OkResult)
        ScanDirectory();
    else
        folders->setDirectory(kept);
}

void TMainForm::RefreshDirectoryBtnClick()
{
    ScanDirectory();
}

void TMainForm::SetStatusPanel(int index, const QString& text)
{
    if (QLabel* panel = statusPanel(StatusBar, index))
        panel->setText(text);
}

QString TMainForm::StatusPanel(int index) const
{
    const QLabel* panel = statusPanel(StatusBar, index);
    return panel ? panel->text() : QString();
}

std::string TMainForm::SelectedFolder() const
{
    if (SelectDirectoryForm)
        return SelectDirectoryForm->DirectoryListBox->directory();
    return files::workingFolder();
}

int TMainForm::ListCount() const
{
    return ListView->count();
}

std::string TMainForm::ListFileName(int row) const
{
    const QListWidgetItem* item = ListView->item(row);
    if (!item)
        return {};
    // The listed bytes, also of a name that is not valid UTF-8, until the
    // user edits the caption.
    if (!item->data(kEditedRole).isValid() && static_cast<std::size_t>(row) < listedNames_.size())
        return listedNames_[static_cast<std::size_t>(row)];
    return QFile::encodeName(item->text()).toStdString();
}

QString TMainForm::ListCaption(int row) const
{
    const QListWidgetItem* item = ListView->item(row);
    return item ? item->text() : QString();
}

int TMainForm::ListSelectedRow() const
{
    const QList<QListWidgetItem*> selected = ListView->selectedItems();
    return selected.isEmpty() ? -1 : ListView->row(selected.front());
}

void TMainForm::ScanDirectory()
{
    ListView->clear();
    listedNames_.clear();
    const std::string folder = SelectedFolder();
    std::optional<std::vector<std::string>> names = browse::readMp3Names(folder);
    if (!names) {
        platform::showErrorBox(this, QStringLiteral("Korvex v1.1 - IO Error"),
            QFile::decodeName(QByteArray::fromStdString(browse::accessErrorText(folder))));
        return;
    }

    QStringList captions;
    captions.reserve(static_cast<qsizetype>(names->size()));
    for (const std::string& name : *names)
        captions.append(QFile::decodeName(QByteArray::fromStdString(name)));
    const std::vector<std::size_t> order = platform::NameOrder().order(captions);
    QStringList sorted;
    sorted.reserve(captions.size());
    for (const std::size_t i : order)
        sorted.append(captions[static_cast<qsizetype>(i)]);

    // One insertion for the whole list. Flags are set with the model quiet:
    // the view reads them only when it draws or edits an item, so 50,000
    // change signals would buy nothing.
    listedNames_.reserve(order.size());
    for (const std::size_t i : order)
        listedNames_.push_back(std::move((*names)[i]));
    ListView->addItems(sorted);
    {
        const QSignalBlocker quiet(ListView->model());
        for (int row = 0; row < ListView->count(); ++row) {
            QListWidgetItem* item = ListView->item(row);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }

    SetStatusPanel(0, QStringLiteral("MP3's listed : %1").arg(names->size()));
    SetStatusPanel(1, QStringLiteral("File Size : "));
    // Tab 1 shows "Vyberte MP3 súbor." again and forgets the file it showed.
    ShowTab1Group(NoMp3SelectedGroupBox);
    if (ListView->count() > 0 && SetTagsByFileBtn)
        SetTagsByFileBtn->setEnabled(true);
}

void TMainForm::ReportOpenFailure(const std::string& path, tag::OpenMode mode)
{
    const QString text = QFile::decodeName(QByteArray::fromStdString(tag::openErrorText(path)));
    platform::showErrorBox(this, QStringLiteral("Korvex v1.1 - IO Error.... DOH !!"), text);
    if (mode != tag::OpenMode::Read)
        ProgressBar1->setValue(0);
}
