#pragma once
// The main window: the file list with its option slots, the catalogue
// choices, the batch run, the preview panel, snapshots and the menus.
//
// Procedure buttons are plain methods (Button2Click ...): code runs them by
// name, whatever the enabled state. This folder holds the header, the layout
// and the window's life; each topic's handlers live beside its helpers:
//   mainwindow/MainWindowLayout.cpp   controls, captions, menus, handler binding
//   mainwindow/MainWindowLife.cpp     create, close, forwarders, log, command groups
//   about/MainWindowHelp.cpp          About box, help and web commands
//   settings/MainWindowSettings.cpp   settings file, skins, options dialog
//   rows/MainWindowRows.cpp           option slots, durations, remove
//   formats/MainWindowFormats.cpp     working parameters and the catalogue lists
//   adding/MainWindowAdd.cpp          adding files
//   batch/MainWindowBatch.cpp         start, pause, resume, stop, progress, after-done
//   preview/MainWindowPreview.cpp     preview panel and player events
//   snapshots/MainWindowSnapshots.cpp snapshots and their menu
//   editing/MainWindowEdit.cpp        clear, move, rename, output folder
//
// Threads: everything runs on the main thread; the conversion component's
// termination notifications arrive on its own thread and are handed over.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/batch/BatchRun.h"
#include "app/batch/BatchStop.h"
#include "app/batch/FailureBox.h"
#include "app/batch/TerminationHandover.h"
#include "app/messages/FileListMessage.h"
#include "app/rows/OptionSlots.h"
#include "app/rows/RowCodes.h"
#include "app/rows/RowLayout.h"
#include "app/settings/Settings.h"
#include "catalogue/WorkingParameters.h"
#include "engine/component/FFmpegVCL.h"
#include "engine/component/TaskPreparation.h"
#include "engine/runtime/FFmpegLogger.h"
#include "format_panel/OptionCombos.h"
#include "platform/SerialWorker.h"
#include "player/FFPlay.h"
#include "settings_form/MainWindowView.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckRadioBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Labels.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/ListView.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/OfficeComboBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/Panel.h"
#include "vcl/controls/ProgressBar.h"
#include "vcl/controls/ScreenPanel.h"
#include "vcl/controls/Slider.h"
#include "vcl/controls/TrackBar.h"
#include "vcl/core/Form.h"
#include "vcl/services/Dialogs.h"
#include "vcl/skins/SkinButton.h"
#include "vcl/skins/SkinComboBox.h"
#include "vcl/skins/SkinMenuSpeedButton.h"
#include "vcl/skins/Skins.h"

class TForm2;
class TForm5;

// The window's commands that are switched on and off together: a hidden
// button, a skinned button with its two pictures, and menu items.
enum class TCommandGroup {
    cgAdd,
    cgRemove,
    cgMove,  // up and down: usable with rows to move and no batch running
    cgRename,
    cgClear,
    cgStart,
    cgStop,
    cgPause,
    cgResume,
};

// The working parameters (Video_* and All_Trant_Number) are public fields of
// the window, as the catalogue steps and the hidden settings form use them.
class TForm1 : public TForm, public TWorkingParameters, public IMainWindowView {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    // What the hidden settings form reads and writes of the window.
    TWorkingParameters& WorkingParameters() override { return *this; }
    QString OutputFolderText() const override;
    bool OverwriteOutputFile() const override;

    // The other forms, set by the program's main block once they exist.
    TForm2* Form2 = nullptr;
    TForm5* Form5 = nullptr;

    // Components. The logger comes first: it must be the only logger, and it
    // outlives the conversion component and the player. The player goes
    // before the widgets, so it stops before Panel6 is destroyed.
    TFFLogger FFLogger;
    // Brings DURUR's termination notifications to the main thread
    // (batch/MainWindowBatch.cpp). Before DURUR: it may still deliver while it goes.
    TTerminationHandover FTerminationHandover;
    TFFmpegVCL DURUR;
    TFFPlayer FFPlayer;
    TbsSkinData bsSkinData1;
    // option.ini; the options dialog holds it too.
    TSettings Settings;

    // Fields.
    QString FileOutPutPath;           // output folder used by Start
    QString T_Movie_PLayer_FileName;  // file of the preview
    int64_t FDuration = 0;            // duration of the previewed file, microseconds
    QWidget* FScreenControl = nullptr;
    QString bsSkinSlider1_down_UP;  // "Down" while the slider is held, else "UP"

    // Dialog set-ups.
    TOpenFileRequest OpenDialog1;  // one file
    TOpenFileRequest OpenDialog2;  // several files
    static inline const QString bsSkinSelectDirectoryDialog1 = QStringLiteral("选择目录");
    static inline const QString bsSkinSelectDirectoryDialog2 = QStringLiteral("选择输出目录");

    // Menus.
    std::unique_ptr<TMainMenu> bsSkinMainMenu1;
    TMenuItem* MenuFile = nullptr;
    TMenuItem* Item111 = nullptr;  // 添加一个文件
    TMenuItem* Item121 = nullptr;  // 添加多个文件
    TMenuItem* N21 = nullptr;      // 添加整个目录
    TMenuItem* N4 = nullptr;       // 退出
    TMenuItem* MenuEdit = nullptr;
    TMenuItem* N111 = nullptr;   // 上移文件
    TMenuItem* N2221 = nullptr;  // 下移文件
    TMenuItem* N13 = nullptr;    // 删除选择
    TMenuItem* N14 = nullptr;    // 清空文件
    TMenuItem* N26 = nullptr;    // 重新命名
    TMenuItem* MenuAction = nullptr;
    TMenuItem* N7 = nullptr;   // 开始转换
    TMenuItem* N8 = nullptr;   // 停止转换
    TMenuItem* N10 = nullptr;  // 暂停转换
    TMenuItem* N11 = nullptr;  // 继续继续
    TMenuItem* MenuFunction = nullptr;
    TMenuItem* N24 = nullptr;  // 转换设置
    TMenuItem* N23 = nullptr;  // 软件皮肤
    TMenuItem* MenuHelp = nullptr;
    TMenuItem* N15 = nullptr;  // 帮助系统 (F1)
    TMenuItem* N19 = nullptr;  // 官方网站
    TMenuItem* N5 = nullptr;   // 关于软件

    // The add menu of the toolbar.
    TPopupMenu bsSkinPopupMenu1;
    TMenuItem* N11111 = nullptr;  // 添加一个文件
    TMenuItem* N2222 = nullptr;   // 添加多个文件
    TMenuItem* N3331 = nullptr;   // 添加整个目录

    // The snapshot menu.
    TPopupMenu bsSkinPopupMenu2;
    TMenuItem* MenuItem1 = nullptr;  // 打开快照目录
    TMenuItem* MenuItem2 = nullptr;  // 设置快照目录
    TMenuItem* MenuItem3 = nullptr;  // separator
    TMenuItem* N27 = nullptr;        // 快照保存类型
    TMenuItem* BMP1 = nullptr;
    TMenuItem* JPG1 = nullptr;
    TMenuItem* GIF1 = nullptr;
    TMenuItem* PNG1 = nullptr;

    // Toolbar.
    TbsSkinToolBar* bsSkinToolBar2 = nullptr;
    TbsSkinMenuSpeedButton* bsSkinMenuSpeedButton1 = nullptr;  // 添加
    TbsSkinButton* bsSkinButton2 = nullptr;                    // 开始
    TbsSkinButton* bsSkinButton10 = nullptr;                   // 停止
    TbsSkinButton* bsSkinButton11 = nullptr;                   // 暂停
    TbsSkinButton* bsSkinButton12 = nullptr;                   // 继续
    TbsSkinButton* bsSkinButton19 = nullptr;                   // 选项
    TbsSkinButton* bsSkinButton9 = nullptr;                    // 皮肤 (not visible)

    // File list panel.
    TbsSkinPanel* bsSkinPanel1 = nullptr;
    TbsSkinListView* lvFiles = nullptr;
    TbsSkinPanel* bsSkinPanel5 = nullptr;  // empty-list picture
    QLabel* EmptyListPicture = nullptr;
    TbsSkinButton* bsSkinButton7 = nullptr;   // 删除
    TbsSkinButton* bsSkinButton8 = nullptr;   // 清空
    TbsSkinButton* bsSkinButton3 = nullptr;   // 上移
    TbsSkinButton* bsSkinButton4 = nullptr;   // 下移
    TbsSkinButton* bsSkinButton21 = nullptr;  // 重命名
    TEdit* edt = nullptr;                     // in-place editor of the output name

    // Settings page control.
    TbsSkinPageControl* bsSkinPageControl1 = nullptr;
    TbsSkinTabSheet* bsSkinTabSheet1 = nullptr;              // 常规设置
    TbsSkinTabSheet* bsSkinTabSheet2 = nullptr;              // 音视频高级设置
    TbsSkinStdLabel* LabelFormat = nullptr;                  // 输出格式：
    TbsSkinOfficeComboBox* bsSkinOfficeComboBox2 = nullptr;  // category
    TbsSkinOfficeComboBox* bsSkinOfficeComboBox1 = nullptr;  // format entry
    TbsSkinStdLabel* LabelFolder = nullptr;                  // 输出文件夹：
    TbsSkinEdit* Video_OutPut_Folder_Edit = nullptr;
    TbsSkinButton* bsSkinButton5 = nullptr;  // 浏览
    TbsSkinButton* bsSkinButton6 = nullptr;  // 打开
    TbsSkinStdLabel* LabelResolution = nullptr;
    TbsSkinStdLabel* LabelVideoBitrate = nullptr;
    TbsSkinStdLabel* LabelFrameRate = nullptr;
    TbsSkinStdLabel* LabelAudioBitrate = nullptr;
    TbsSkinStdLabel* LabelSampleRate = nullptr;
    TbsSkinStdLabel* LabelShape = nullptr;
    TbsSkinComboBox* bsSkinComboBox1 = nullptr;   // resolution
    TbsSkinComboBox* bsSkinComboBox2 = nullptr;   // video bit rate
    TbsSkinComboBox* bsSkinComboBox9 = nullptr;   // frame rate
    TbsSkinComboBox* bsSkinComboBox3 = nullptr;   // audio bit rate
    TbsSkinComboBox* bsSkinComboBox10 = nullptr;  // sample rate
    TbsSkinComboBox* bsSkinComboBox4 = nullptr;   // picture shape

    // Preview panel.
    TbsSkinPanel* bsSkinPanel3 = nullptr;  // 视频预览
    TScreenPanel* Panel6 = nullptr;
    TbsSkinSlider* bsSkinSlider1 = nullptr;
    TbsSkinButton* bsSkinButton13 = nullptr;  // 播放
    TbsSkinButton* bsSkinButton14 = nullptr;  // 暂停
    TbsSkinButton* bsSkinButton15 = nullptr;  // 停止
    TbsSkinButton* bsSkinButton16 = nullptr;  // 静音 (mute)
    TbsSkinButton* bsSkinButton20 = nullptr;  // 静音 (unmute)
    TbsSkinButton* bsSkinButton22 = nullptr;  // 快照
    TbsSkinButton* bsSkinButton23 = nullptr;  // 设置

    // Off-screen controls that behaviour reads.
    TPanel* Panel5 = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnStart = nullptr;
    TButton* btnStop = nullptr;
    TButton* btnPause = nullptr;
    TButton* btnResume = nullptr;
    TButton* btnRemove = nullptr;
    TButton* btnClear = nullptr;
    TListBox* ListBox1 = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TCheckBox* chkThreadMode = nullptr;
    TComboBox* cboVideoDriver = nullptr;
    TComboBox* cboAudioDriver = nullptr;
    TCheckBox* chkOpenPaused = nullptr;
    TCheckBox* chkStayOnTop = nullptr;
    TComboBox* cboScreens = nullptr;
    TTrackBar* TrackBar2 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TComboBox* cboVideo = nullptr;
    TComboBox* cboAudio = nullptr;
    TComboBox* cboSubtitle = nullptr;
    TMemo* mmoLog = nullptr;

    // Test seam (mainwindow/MainWindowLayout.cpp): when set, a control or menu item bound
    // to a click handler hands that handler here instead of running it.
    using TClickHandler = void (TForm1::*)(QObject*);
    std::function<void(TClickHandler)> CommandProbe;

    // Life (mainwindow/MainWindowLife.cpp).
    void FormCreate(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void bsSkinButton2Click(QObject* Sender = nullptr);
    void bsSkinButton10Click(QObject* Sender = nullptr);
    void bsSkinButton11Click(QObject* Sender = nullptr);
    void bsSkinButton12Click(QObject* Sender = nullptr);
    void N21Click(QObject* Sender = nullptr);
    void N2222Click(QObject* Sender = nullptr);
    void N3331Click(QObject* Sender = nullptr);
    void N4Click(QObject* Sender = nullptr);
    void FFLoggerLog(const void* Sender, uint32_t AThreadID, TLogLevel ALogLevel,
                     const std::string& ALogMsg);
    // Enables or disables every member of a group; a skinned button shows its
    // picture for the new state.
    void EnableGroup(TCommandGroup AGroup, bool AEnabled);
    // The enabled state of each member of some command groups, to be put
    // back as it was.
    struct TCommandStates {
        std::vector<std::pair<QWidget*, bool>> Buttons;
        std::vector<std::pair<TMenuItem*, bool>> Items;
    };
    TCommandStates CommandStates(std::initializer_list<TCommandGroup> AGroups) const;
    void RestoreCommandStates(const TCommandStates& AStates);
    // A line in the log memo.
    void Log(const QString& ALine);
    // Information message box under the given caption.
    void ShowMessage(const QString& AText, const QString& ACaption);
    // Every message box of the window opens here: what waits for the boxes
    // to close (a run's failures, the end of a run) goes on once the last
    // one has closed.
    int OpenMessageBox(TMessageText& AText, const QString& ACaption, TMsgDlgType AType);
    int OpenMessageBox(const QString& AText, const QString& ACaption, TMsgDlgType AType);
    bool MessageBoxOpen() const { return FBoxesOpen > 0; }

    // About box, help and web (about/MainWindowHelp.cpp).
    void N5Click(QObject* Sender = nullptr);
    void N15Click(QObject* Sender = nullptr);
    void N19Click(QObject* Sender = nullptr);

    // Settings file, skins, options dialog (settings/MainWindowSettings.cpp).
    void Button3Click(QObject* Sender = nullptr);
    void Button4Click(QObject* Sender = nullptr);
    void Button16Click(QObject* Sender = nullptr);
    void Button17Click(QObject* Sender = nullptr);
    void N23Click(QObject* Sender = nullptr);
    void bsSkinButton9Click(QObject* Sender = nullptr);
    void N24Click(QObject* Sender = nullptr);
    void bsSkinButton19Click(QObject* Sender = nullptr);
    void Button26Click(QObject* Sender = nullptr);
    // What the settings have to tell the user, in one box once the window
    // shows (at once when it already has shown).
    void QueueSettingsNotices();

    // Rows and option slots (rows/MainWindowRows.cpp).
    void Button15Click(QObject* Sender = nullptr);
    QString SecToDate(int64_t Sec) const;
    void btnRemoveClick(QObject* Sender = nullptr);
    // The option store: OptionSlots.IO1(i), OptionSlots.OO1(i) and the markers.
    TOptionSlots OptionSlots;
    // Appends a row with its caption and 24 sub-items.
    TListItem* AppendFileRow(const TFileRow& ARow);
    // Writes sub-items 10 to 23 of a row.
    void SetRowSettings(TListItem* AItem, const TRowSettings& ASettings);
    // The remove, move, rename, clear and start groups together.
    void EnableRowCommands(bool AEnabled);

    // Working parameters and the catalogue lists (formats/MainWindowFormats.cpp).
    void Button2Click(QObject* Sender = nullptr);
    void Button5Click(QObject* Sender = nullptr);
    void Button6Click(QObject* Sender = nullptr);
    void Button13Click(QObject* Sender = nullptr);
    void Button18Click(QObject* Sender = nullptr);
    void bsSkinComboBox1Change(QObject* Sender = nullptr);
    void bsSkinComboBox2Change(QObject* Sender = nullptr);
    void bsSkinComboBox3Change(QObject* Sender = nullptr);
    void bsSkinComboBox4Change(QObject* Sender = nullptr);
    void bsSkinComboBox9Change(QObject* Sender = nullptr);
    void bsSkinComboBox10Change(QObject* Sender = nullptr);
    void bsSkinOfficeComboBox1Change(QObject* Sender = nullptr);
    void bsSkinOfficeComboBox2Change(QObject* Sender = nullptr);
    void lvFilesSelectItem(QObject* Sender, TListItem* Item, bool Selected);
    // The six option lists by kind, and the lists' and combos' current positions.
    TOptionCombos OptionCombos() const;
    TbsSkinComboBox* OptionList(TOptionKind AKind) const;
    TOptionPositions OptionPositions() const;
    TFormatPosition FormatPosition() const;
    // Disables the six lists, or enables them as the chosen entry wants
    // them: an entry without video keeps its four picture lists disabled.
    void SetOptionListsEnabled(bool AEnabled);

    // Adding files (adding/MainWindowAdd.cpp).
    void btnAddClick(QObject* Sender = nullptr);
    void Button8Click(QObject* Sender = nullptr);
    void Button12Click(QObject* Sender = nullptr);
    void Button21Click(QObject* Sender = nullptr);
    // A line between two empty lines, as the add messages stand in the log.
    void LogFramed(const QString& ALine);
    // Files are being added (one, several or a folder): the event loop runs
    // meanwhile, the commands that change the list wait, and Stop or
    // closing the window ends the add and the probes under way.
    bool AddRuns() const { return FAdding; }
    // Workers that probe the files of an add side by side, ahead of the add
    // loop: -1 as many as suit the number of files and the files converted
    // at once; 0 none (each file is probed here, at its turn, while the
    // window waits).
    int AddProbeThreads = -1;

    // Batch run (batch/MainWindowBatch.cpp).
    void btnStartClick(QObject* Sender = nullptr);
    void button28Click(QObject* Sender = nullptr);
    void Button22Click(QObject* Sender = nullptr);
    void Button23Click(QObject* Sender = nullptr);
    void btnPauseClick(QObject* Sender = nullptr);
    void btnResumeClick(QObject* Sender = nullptr);
    void btnStopClick(QObject* Sender = nullptr);
    void DURURProgress(TCustomFFmpegVCL* Sender, PProgressInfo AProgressInfo);
    void DURURTerminate(TCustomFFmpegVCL* Sender, const TTerminateInfo& ATerminateInfo);
    void Button20Click(QObject* Sender = nullptr);
    void Button25Click(QObject* Sender = nullptr);
    void Button29Click(QObject* Sender = nullptr);
    bool SetPrivilege(const QString& PrivilegeName, bool Enable);
    // A termination notification of the current run, on the main thread.
    void HandleTermination(const TTerminateInfo& ATerminateInfo);
    // Start is making the run's tasks on workers: the queue starts once
    // they are made, Stop ends the run at once.
    bool StartPrepares() const { return FStarting.has_value(); }
    // Stop is under way: its waits run off the window's thread, and the
    // tasks are cleared once they are through.
    bool StopUnderWay() const { return FBatchStop.UnderWay(); }
    // What the current (or last) run made of each row.
    TBatchRun FBatchRun;
    // The run's failures not shown yet in one box, each file above its
    // reason, and the failures that follow while it is open (it does not
    // block the window); then the end of a run whose queue has ended, once
    // that box is closed: its tasks cleared and its after-done action.
    // Nothing while a message box is open: its closing calls this.
    void ShowWhatWaits();
    // The same once the notifications now waiting have been handled.
    void QueueShowWhatWaits();
    TFailureBox FFailureBox;
    bool FShowQueued = false;
    // The queue has ended: its end waits for the boxes.
    bool FRunEnded = false;
    // Hands the notifications to this window; after DURUR, so it goes first.
    // Gone once the window starts closing: no notification is handled then.
    std::optional<TTerminationHandover::TReceiver> FTerminationReceiver{
        std::in_place, FTerminationHandover,
        [this](const TTerminateInfo& AInfo) { HandleTermination(AInfo); }};

    // Preview panel (preview/MainWindowPreview.cpp).
    void Button31Click(QObject* Sender = nullptr);
    // The player's calls that wait (stopping the playback, opening a file)
    // run off the window's thread, one after another; AThen runs here once
    // the playback has stopped.
    void StopPreview(std::function<void()> AThen = {});
    // A call that does not wait: made here at once, or after the waiting
    // calls under way.
    void CallPreview(std::function<void(TFFPlayer&)> ACall);
    // No call of the player waits or is under way.
    bool PreviewIdle() const { return FPreviewCalls.Idle(); }
    QWidget* FindScreenControl(const QString& AName) const;
    void bsSkinButton13Click(QObject* Sender = nullptr);
    void bsSkinButton14Click(QObject* Sender = nullptr);
    void bsSkinButton15Click(QObject* Sender = nullptr);
    void bsSkinButton16Click(QObject* Sender = nullptr);
    void bsSkinButton20Click(QObject* Sender = nullptr);
    void bsSkinSlider1MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y);
    void bsSkinSlider1MouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                              int Y);
    void TrackBar2Change(QObject* Sender = nullptr);
    void lvFilesClick(QObject* Sender = nullptr);
    void FFPlayerFileOpen(TCustomPlayer* Sender, int64_t ADuration, int32_t AFrameWidth,
                          int32_t AFrameHeight, int32_t& AScreenWidth, int32_t& AScreenHeight);
    void FFPlayerPosition(TCustomPlayer* Sender, int64_t APTS);
    void FFPlayerState(TCustomPlayer* Sender, TPlayState AState);
    void FFPlayerHook(TCustomPlayer* Sender, TBitmap* ABitmap, int64_t APTS);

    // Snapshots (snapshots/MainWindowSnapshots.cpp).
    void bsSkinButton22Click(QObject* Sender = nullptr);
    void bsSkinButton23MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                 int Y);
    void bsSkinButton23Click(QObject* Sender = nullptr);
    void BMP1Click(QObject* Sender = nullptr);
    void JPG1Click(QObject* Sender = nullptr);
    void GIF1Click(QObject* Sender = nullptr);
    void PNG1Click(QObject* Sender = nullptr);
    void MenuItem1Click(QObject* Sender = nullptr);
    void MenuItem2Click(QObject* Sender = nullptr);

    // List editing and the output folder (editing/MainWindowEdit.cpp).
    void btnClearClick(QObject* Sender = nullptr);
    void bsSkinButton3Click(QObject* Sender = nullptr);
    void bsSkinButton4Click(QObject* Sender = nullptr);
    void bsSkinButton7Click(QObject* Sender = nullptr);
    void bsSkinButton8Click(QObject* Sender = nullptr);
    void bsSkinButton21Click(QObject* Sender = nullptr);
    void N26Click(QObject* Sender = nullptr);
    void lvFilesDblClick(QObject* Sender = nullptr);
    void edtExit(QObject* Sender = nullptr);
    void edtKeyDown(QObject* Sender, int& Key, TShiftState Shift);
    void bsSkinButton5Click(QObject* Sender = nullptr);
    void bsSkinButton6Click(QObject* Sender = nullptr);
    void Video_OutPut_Folder_EditClick(QObject* Sender = nullptr);

protected:
    // The player's screen follows the window.
    void moveEvent(QMoveEvent* AEvent) override;
    // The first showing shows what the start-up's settings have to tell.
    void showEvent(QShowEvent* AEvent) override;

private:
    // mainwindow/MainWindowLife.cpp
    int FBoxesOpen = 0;

    // settings/MainWindowSettings.cpp
    void ShowSettingsNotices();
    bool FShown = false;
    bool FSettingsNoticesQueued = false;

    // preview/MainWindowPreview.cpp
    // Stops the playback and opens the previewed file into Panel6, off the
    // window's thread; a failure goes to the log and leaves the panel black.
    void OpenPreview();

    // formats/MainWindowFormats.cpp
    void OptionListChange(TOptionKind AKind);
    void RestoreSelectedRow();

    // adding/MainWindowAdd.cpp
    enum class TAddOutcome { aoAdded, aoSkipped, aoEndCommand, aoStopped };
    // How an add ended: every file tried, a file ended it, the user stopped
    // it, or the window is closing.
    enum class TAddEnd { aeAll, aeEnded, aeStopped, aeClosing };
    bool StartAddCommand();
    // The files the open dialog chose, when it was closed with OK and the
    // first of them exists (or has a name too long to look at).
    std::optional<QStringList> ChooseFiles(const TOpenFileRequest& ADialog);
    // A file that is not added goes into ASkipped with the reason. With
    // APreparation, file AIndex of it was probed there (the event loop runs
    // while it is waited for).
    TAddOutcome AddMediaFile(const QString& AFileName, bool AEndIfVanished,
                             std::vector<TFileReason>& ASkipped,
                             TTaskPreparation* APreparation = nullptr, size_t AIndex = 0);
    // AddMediaFile's steps. A file refused: its log line (none when empty)
    // and the file with its reason in ASkipped.
    void RefuseFile(const TFileReason& AFile, const QString& ALogLine,
                    std::vector<TFileReason>& ASkipped);
    // How the add goes on when the list is full or nothing can be probed
    // at the path; nullopt when the file can be probed.
    std::optional<TAddOutcome> CheckAddedPath(const QString& AFileName, bool AEndIfVanished,
                                              std::vector<TFileReason>& ASkipped);
    // The file's probe, made ahead (APrepared) or here; null when it failed.
    TAVProbe* ProbeAddedFile(const QString& AFileName, TPreparedFile* APrepared,
                             std::vector<TFileReason>& ASkipped);
    // The file's task, with AInput its input record; nullopt when refused.
    std::optional<int> AddFileTask(const QString& AFileName, TInputOptions& AInput,
                                   TPreparedFile* APrepared, std::vector<TFileReason>& ASkipped);
    // The task's output for the chosen entry, into AOutput; false (the task
    // gone) when refused.
    bool SetAddedFileOutput(const QString& AFileName, int ATask, TOutputOptions& AOutput,
                            std::vector<TFileReason>& ASkipped);
    // The file's row and its option slot.
    void AppendAddedFile(const TInputOptions& AInput, const TOutputOptions& AOutput,
                         TAVProbe& AProbe, int ATask);
    // The files in the order given, probed side by side ahead of their
    // turn; when a file ended the command, the files after it are listed
    // in ASkipped as well. AEndIfVanished: as AddMediaFile's.
    TAddEnd AddMediaFiles(const QStringList& AFileNames, std::vector<TFileReason>& ASkipped,
                          bool AEndIfVanished = true);
    // Workers probe AFileNames (in add order) unless AddProbeThreads is 0.
    std::unique_ptr<TTaskPreparation> PrepareFiles(const std::vector<std::string>& AFileNames);
    bool FAdding = false;
    enum class TAddStop { asNone, asStopped, asClosing } FAddStop = TAddStop::asNone;
    // The message that lists the files an add command left out, if any;
    // APrefix stands above the list.
    void ShowSkippedFiles(const std::vector<TFileReason>& ASkipped,
                          const QString& APrefix = QString());
    void SelectLastRow();

    // batch/MainWindowBatch.cpp
    // The tasks of a Start being made on workers, and what it locked.
    struct TStarting {
        std::vector<std::string> Inputs;   // per row
        std::vector<std::string> Targets;  // per row
        TCommandStates Commands;           // before the Start
        std::unique_ptr<TTaskPreparation> Preparation;
        size_t Next = 0;  // the row whose task is taken over next
        // Lives as long as this Start: what the workers queue asks it.
        std::shared_ptr<int> Alive = std::make_shared<int>();
    };
    std::optional<TStarting> FStarting;
    // Takes the tasks made so far onto DURUR's list in row order; starts
    // the queue after the last, or refuses the Start when one cannot be made.
    void TakeStartTasks();
    // Stop's steps that are the window's: what stops at once (a Start still
    // making its tasks, the commands) and the tasks cleared at the end.
    TBatchStop::TSteps StopSteps();
    std::optional<int> StopAtOnce();

    // editing/MainWindowEdit.cpp
    // Whether a batch runs or files are being added: no moves and no
    // renaming meanwhile.
    bool ListBusy() const;
    // Exchanges the selected row with the one AStep rows away.
    void MoveSelectedRow(int AStep);
    // Shows the in-place editor over the selected row's output name.
    void OpenNameEditor();
    // Hides the in-place editor without applying its text.
    void CancelNameEditor();

    // mainwindow/MainWindowLife.cpp
    struct TGroupMembers {
        std::vector<QWidget*> Buttons;
        std::vector<TMenuItem*> Items;
    };
    TGroupMembers GroupMembers(TCommandGroup AGroup) const;

    // mainwindow/MainWindowLayout.cpp
    void CreateMenus();
    void CreateToolBar();
    void CreateFileListPanel();
    void CreateSettingsPages();
    void CreateCategoryList();
    void CreatePreviewPanel();
    void CreateOffscreenControls();
    void BindHandlers();

    // Last, so that they go first, before what their calls use: the
    // player's calls that wait (preview/MainWindowPreview.cpp) and Stop,
    // which waits for the component and then for the player.
    TSerialWorker FPreviewCalls;
    TBatchStop FBatchStop{FTerminationHandover, StopSteps()};
};
