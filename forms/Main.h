#pragma once

#include "batch/Run.h"
#include "tag/Id3v1.h"
#include "tag/TagFile.h"

#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace platform {
class Animate;
}

// The main window. Every control is a member named as on the form, with that
// name as its objectName. Its construction is split by area: the frame in
// Main.cpp, tab 1 in MainTab1.cpp, the batch tabs in MainBatch.cpp.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // ---- Shared state of the unit ----------------------------------------
    // The file being worked on: the selected folder, the delimiter and the
    // listed name, as file-system bytes.
    std::string CurrentFileName;
    tag::TagFile CurrentFile;
    bool TagExists = true;

    // The I/O error box of a failed open of the file at path; after a
    // failed open for writing the progress bar goes back to 0. The core opens
    // the files; the form only reports.
    void ReportOpenFailure(const std::string& path, tag::OpenMode mode);

    // ---- Frame (Main.cpp) ---------------------------------------------------
    QMenuBar* MainMenu1 = nullptr;
    QMenu* FileMenu = nullptr;
    QAction* FileExitMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* HelpAboutMenu = nullptr;
    QFrame* Bevel1 = nullptr;
    QFrame* MainBottomPanel = nullptr;
    QFrame* Panel2 = nullptr;  // the folder strip
    QLabel* Label7 = nullptr;
    QLabel* DirectoryLabel = nullptr; // written by the folder dialog's list
    QPushButton* Button1 = nullptr;   // "Zmeniť priečinok"
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QFrame* LogoPanel = nullptr;
    QLabel* Image1 = nullptr;
    // The batch report, in front of Image1 over the strip's inner area;
    // hidden and disabled at rest.
    QListWidget* OutPutBox = nullptr;
    QFrame* StatusBar = nullptr;
    // Minimum 0, maximum 100, advanced one step (1) at a time.
    QProgressBar* ProgressBar1 = nullptr;

    // On TabSheet1. ListView is a QListWidget (objectName "ListView") with
    // one item per listed name. A test selects a row with
    // ListView->setCurrentRow(row) (FormsFixture::selectRow does this) and
    // then calls the handler it tests; ListSelectedRow() reads it back.
    QGroupBox* MP3ListGroupBox = nullptr;
    QListWidget* ListView = nullptr;
    QPushButton* RefreshDirectoryBtn = nullptr;
    QLabel* Label1 = nullptr; // "Vyberte MP3 súbor." in NoMp3SelectedGroupBox

    // The status bar's panels by index: 0 the count, 1 size or batch status.
    void SetStatusPanel(int index, const QString& text);
    QString StatusPanel(int index) const;

    // The selected folder as file-system bytes, exactly as the folder
    // dialog holds it (a root keeps its delimiter).
    std::string SelectedFolder() const;

    // The work list of every tab: items of ListView in the order shown.
    int ListCount() const;
    std::string ListFileName(int row) const; // the listed name's bytes
    QString ListCaption(int row) const;      // the name as shown
    int ListSelectedRow() const;             // -1 when nothing is selected
    void ScanDirectory();

    void FormCreate();
    void TabSheet1Enter(); // also the enter handler of TabSheet4
    void TabSheet2Enter();
    void FileExitMenuClick();
    void HelpAboutMenuClick();
    void Button1Click();
    void RefreshDirectoryBtnClick();

    // ---- Tab 1: list, viewer, editor, single rename (MainTab1.cpp) ---------
    // The frame creates these three boxes (the listing switches them);
    // tab 1 fills the last two.
    QGroupBox* NoMp3SelectedGroupBox = nullptr;
    QGroupBox* TagEditGroupBox = nullptr;
    QGroupBox* NoTagGroupBox = nullptr;

    // In TagEditGroupBox: the six fields, lime on black, and two buttons.
    // The fields take only what Windows-1250 can store (platform/TagEdits).
    QLineEdit* TitleEdit = nullptr;
    QLineEdit* ArtistEdit = nullptr;
    QLineEdit* AlbumEdit = nullptr;
    QComboBox* GenreComboBox = nullptr; // editable; the 146 items, sorted
    QLineEdit* CommentEdit = nullptr;
    QLineEdit* YearEdit = nullptr;
    QPushButton* WriteTagBtn = nullptr;
    QPushButton* RenameFileBtn = nullptr;
    // In NoTagGroupBox.
    QLabel* Label9 = nullptr;  // "Tento súbor neobsahuje "
    QLabel* Label41 = nullptr; // "ID3 tag."
    QPushButton* CreateTagBtn = nullptr;

    // The file whose tag (or whose missing tag) tab 1 shows, set by the
    // viewer. The editor writes and renames only this file, and only while
    // TagEditGroupBox is shown: after a failed read or a batch run the
    // fields on screen may belong to no file at all.
    std::string ShownFileName;
    // Shows one of the three boxes and hides the others; "Vyberte MP3
    // súbor." also forgets the shown file.
    void ShowTab1Group(QGroupBox* shown);

    // ListView's events. Enter going down plays the file; every other key
    // going down, and every key coming up, reads the selected file.
    void ListViewClick();
    void ListViewDblClick();
    void ListViewKeyDown(int key);
    void ListViewKeyUp(int key);
    // Any key in a field, a change of the genre text or opening its list
    // makes the tag writable.
    void TitleEditKeyDown();
    void ArtistEditKeyDown(); // also AlbumEdit's
    void YearEditKeyDown();
    void CommentEditKeyDown();
    void GenreComboBoxKeyDown();
    void GenreComboBoxChange();
    void WriteTagBtnClick();
    void CreateTagBtnClick();
    void RenameFileBtnClick();

    // ---- Batch tabs 2 to 4 and their frame (MainBatch.cpp) ---------------
    // Created with tab 3; every listing that finds a file enables it.
    QPushButton* SetTagsByFileBtn = nullptr;

    // Tab 2 "Hromadný Tag": six rows of check box, label and field.
    QFrame* Panel3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* MassTitleCheckBox = nullptr;
    QCheckBox* MassArtistCheckBox = nullptr;
    QCheckBox* MassAlbumCheckBox = nullptr;
    QCheckBox* MassGenreCheckBox = nullptr;
    QCheckBox* MassCommentCheckBox = nullptr;
    QCheckBox* MassYearCheckBox = nullptr;
    QLabel* Label10 = nullptr; // "Názov:"
    QLabel* Label11 = nullptr; // "Autor:"
    QLabel* Label12 = nullptr; // "Album:"
    QLabel* Label13 = nullptr; // "Štýl:"
    QLabel* Label15 = nullptr; // "Komentár:"
    QLabel* Label14 = nullptr; // "Rok:"
    QLineEdit* MassTitleEdit = nullptr;
    QLineEdit* MassArtistEdit = nullptr;
    QLineEdit* MassAlbumEdit = nullptr;
    QComboBox* MassGenreComboBox = nullptr;
    QLineEdit* MassCommentEdit = nullptr;
    QLineEdit* MassYearEdit = nullptr;
    QFrame* Panel4 = nullptr;
    QPushButton* MassApplyTagBtn = nullptr;
    QGroupBox* GroupBox2 = nullptr; // "Upozornenie !"
    QLabel* Label16 = nullptr;
    QGroupBox* AVIGroupBox = nullptr;
    platform::Animate* Animate1 = nullptr;

    // Tab 3 "Tagy podľa súboru".
    QGroupBox* GroupBox3 = nullptr;
    QLineEdit* DelimiterEdit = nullptr;
    QCheckBox* ConvertUnderScoresCheckBox = nullptr;
    QFrame* Panel6 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QGroupBox* AVIGroupBox2 = nullptr;
    platform::Animate* Animate2 = nullptr;

    // Tab 4 "Súbory podľa Tagu".
    QGroupBox* GroupBox8 = nullptr;
    QLineEdit* DelimiterEdit2 = nullptr;
    QCheckBox* ConvertUnderScoresCheckBox2 = nullptr;
    QFrame* Panel9 = nullptr;
    QPushButton* Button3 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QGroupBox* AVIGroupBox3 = nullptr;
    platform::Animate* Animate3 = nullptr;

    // Each is the click handler of its row's check box and of its label.
    void MassTitleCheckBoxClick();
    void MassArtistCheckBoxClick();
    void MassAlbumCheckBoxClick();
    void MassGenreCheckBoxClick();
    void MassCommentCheckBoxClick();
    void MassYearCheckBoxClick();
    // Disables MassApplyTagBtn once no field is enabled; never enables it.
    void UpdateMassApplyButton();
    // "TAG" and the five texts at their record places, ticked or not.
    std::string BuildMassTag() const;
    void MassApplyBtn();
    void SetTagsByFileBtnClick();
    void Button3Click();

    // The frame of the three runs: the core walks the listed files, the
    // window shows the report, status and progress as it goes.
    void RunBatch(QGroupBox* groupBox, platform::Animate* animation, const batch::Job& job);
    bool BatchRunning() const { return batchRunning_; }

private:
    // The listed names' file-system bytes, row by row as ListView shows them.
    std::vector<std::string> listedNames_;
    bool batchRunning_ = false;
    bool closeAfterBatch_ = false;
    friend class BatchCloseGuard;

    void setupFrame();
    void setupTab1();
    void setupBatchTabs();
};

// The one instance, set at start-up (and by tests that build a window).
extern TMainForm* MainForm;
