/*
 * Builds the main window and loads what it starts with. The constructor copies the environment,
 * makes the run controller and the version query as children of the window, lays out the controls,
 * menu and tool bar, and connects them; FormCreate then loads the presets and the saved choices.
 * The labels of each status line are pushed apart so that wider substitute fonts never overlap. On
 * destruction the window writes its choices into the shared settings store, which its owner
 * flushes to disk afterwards.
 */
#include "app/tform1.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "app/directory_edit.h"
#include "app/file_list_model.h"
#include "app/label_line.h"
#include "app/pictures.h"
#include "app/user_dialogs.h"
#include "platform/native_path.h"
#include "platform/qt_fonts.h"
#include "platform/qt_text.h"
#include "presets/profile_reader.h"
#include "runner/gradient_progress_bar.h"
#include "runner/process_runner.h"
#include "runner/version_query.h"
#include "settings/user_settings.h"

namespace morvex {

namespace {

// The client area is fixed at this size; with the fixed-size layout constraint, the window's own
// size follows from it plus the menu and tool bar.
constexpr int kClientWidth = 601;
constexpr int kClientHeight = 476;
// The file grid is 599 wide, so the second column gets the rest: 599 − 480 = 119.
constexpr int kPathColumnWidth = 480;
// Applies to the four preset lists; the end-action list passes -1 and keeps Qt's default.
constexpr int kPresetListVisibleItems = 15;
// The least room between two texts of a label line, about a half-width blank.
constexpr int kLineGap = 4;

const QString kCaption = QStringLiteral("morvex ver.2.1 ");

// The label is exactly one line of its font tall, so taller substitute fonts still fit.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int width,
                 const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(font);
  // Text hangs from the top, as the design places it; the substitute fonts are taller.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(x, y, width, QFontMetrics(font).height());
  return label;
}

// A time as the progress line shows it, at its widest for conversions under 100 hours.
const QString kWidestTime = QStringLiteral("00:00:00");

// The labels of one line, each with the texts it can show, keep their designed places
// unless the substitute fonts, wider than the designed ones, would make a text run into
// the next: then the later labels move right just enough for a visible gap.
void SpreadLabels(const std::vector<std::pair<QLabel*, QStringList>>& line) {
  // For each label, `inked` is the widest of its texts without trailing blanks, and it is what
  // SpreadLine spaces apart. `whole` is the widest full text, or the designed width if larger, and
  // the label grows to it so nothing is clipped. A label given no texts, such as Label1, keeps its
  // width and adds 0 ink.
  std::vector<LineText> texts;
  for (const auto& [label, shown] : line) {
    const QFontMetrics metrics(label->font());
    int inked = 0;
    int whole = label->width();
    for (const QString& text : shown) {
      // Trailing blanks part this text from the next one already.
      QString trimmed = text;
      while (trimmed.endsWith(u' ')) trimmed.chop(1);
      inked = std::max(inked, metrics.horizontalAdvance(trimmed));
      whole = std::max(whole, metrics.horizontalAdvance(text));
    }
    label->resize(whole, label->height());
    texts.push_back({label->x(), inked});
  }
  // Returns one x per label in the order given; only x changes, and each label keeps its y.
  const std::vector<int> places = SpreadLine(texts, kLineGap);
  for (std::size_t i = 0; i < line.size(); ++i) line[i].first->move(places[i], line[i].first->y());
}

QFrame* AddBevel(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* bevel = new QFrame(parent);
  bevel->setObjectName(name);
  bevel->setFrameShape(QFrame::Panel);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(geometry);
  return bevel;
}

}  // namespace

// The arguments exclude the program name, so one is added back before RunModeFor. With one file
// argument, 1 + 1 = 2 gives Unattended; with none, 0 + 1 = 1 gives Interactive.
TForm1::TForm1(const MainWindowEnvironment& environment)
    : dialogs_(*environment.dialogs),
      code_page_(*environment.codePage),
      path_style_(environment.pathStyle),
      exe_path_(environment.exePath),
      arguments_(environment.arguments),
      run_mode_(RunModeFor(static_cast<int>(environment.arguments.size()) + 1)),
      store_(*environment.settings),
      placement_(*this, store_, "Form1", [this](const std::string& message) {
        ShowError(QString::fromStdString(message));
      }) {
  power_ = environment.power;
  journal_folder_ = environment.journalFolder;
  setObjectName(QStringLiteral("Form1"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(ProportionalGothic(12));
  setAcceptDrops(true);

  RunControllerEnvironment run;
  run.mode = run_mode_ == RunMode::Unattended ? BatchMode::Unattended : BatchMode::Attended;
  run.codePage = &code_page_;
  run.pathStyle = path_style_;
  run.clock = environment.clock;
  run.awake = environment.awake;
  run.taskbar = environment.taskbar;
  run.logFolder = environment.logFolder;
  run.journalFolder = environment.journalFolder;
  // RunRows is a private base, so it is named explicitly here. With `this` as their parent, the
  // controller and the query are deleted along with the window.
  run_ = new RunController(run, static_cast<RunRows&>(*this), this);
  // Kept in public fields so that adapters and tests can reach the two runners by name: the
  // converter first, then the version query.
  JvCreateProcess1 = run_->Converter();
  version_ = new VersionQuery(code_page_, this);
  JvCreateProcess2 = version_->Runner();

  // FormCreate must run last: it fills the lists and sizes the grid columns, so every control must
  // already exist.
  BuildControls();
  BuildMenu();
  BuildToolBar();
  BuildRowMenu();
  ConnectRun();
  ConnectVersionQuery();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(192, 108);
  FormCreate();
}

// The choices are saved into the store here; the store's owner writes them to disk only after this
// window is gone.
TForm1::~TForm1() {
  placement_.WindowDestroyed();
  FormDestroy();
}

void TForm1::FormDestroy() {
  SaveUserSettings();
}

// Groups are 300×57 and form two columns at x 0 and 300, with rows at y 32, 93 and 152. The file
// grid sits below them, and the two status lines fill the bottom.
void TForm1::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  const QFont listFont = ProportionalGothic(15);

  ComboBox1 =
      AddList(AddGroup(1, QStringLiteral("ビデオコーデック"), 0, 32, GroupPicture::VideoCodec), 48,
              21, kPresetListVisibleItems);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox4 = AddList(
      AddGroup(5, QStringLiteral("オーディオコーデック"), 300, 32, GroupPicture::AudioCodec), 46,
      21, kPresetListVisibleItems);
  ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
  ComboBox2 =
      AddList(AddGroup(2, QStringLiteral("サイズ・ビットレート"), 0, 93, GroupPicture::SizeBitrate),
              48, 22, kPresetListVisibleItems);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox5 =
      AddList(AddGroup(6, QStringLiteral("コンテナ・拡張子"), 300, 93, GroupPicture::Container), 48,
              22, kPresetListVisibleItems);
  ComboBox5->setObjectName(QStringLiteral("ComboBox5"));

  QGroupBox* output = AddGroup(3, QStringLiteral("出力先"), 0, 152, GroupPicture::OutputFolder);
  JvDirectoryEdit1 = new DirectoryEdit(dialogs_, QStringLiteral("出力先"), output);
  JvDirectoryEdit1->setObjectName(QStringLiteral("JvDirectoryEdit1"));
  JvDirectoryEdit1->setEditFont(listFont);
  JvDirectoryEdit1->setGeometry(48, 22, 240, 23);

  // The index of this list is saved as EndFlag, so the order of its items is part of the settings
  // format; index 0 is the default.
  ComboBox3 = AddList(AddGroup(4, QStringLiteral("終了時処理"), 300, 152, GroupPicture::EndAction),
                      48, 22, -1);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  ComboBox3->addItems({QStringLiteral("何もしない"), QStringLiteral("ソフトウエア終了"),
                       QStringLiteral("シャットダウン"), QStringLiteral("スタンバイ"),
                       QStringLiteral("休止")});
  ComboBox3->setCurrentIndex(0);

  files_ = new FileListModel(this);
  StringGrid1 = new QTableView(client);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setModel(files_);
  StringGrid1->setGeometry(0, 215, 599, 210);
  StringGrid1->setFont(listFont);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid1->verticalHeader()->setDefaultSectionSize(24);
  StringGrid1->setShowGrid(true);
  StringGrid1->setWordWrap(false);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setTabKeyNavigation(false);
  // The grid refuses drops so that dragged files reach the window, which accepts them.
  StringGrid1->setDragDropMode(QAbstractItemView::NoDragDrop);
  StringGrid1->setAcceptDrops(false);
  StringGrid1->viewport()->setAcceptDrops(false);
  StringGrid1->setTextElideMode(Qt::ElideRight);
  // Events on the grid's viewport pass through this window's eventFilter first.
  StringGrid1->viewport()->installEventFilter(this);

  AddBevel(client, QStringLiteral("Bevel2"), QRect(0, 427, 600, 25));
  QLabel* label4 =
      AddLabel(client, QStringLiteral("Label4"), QStringLiteral("処理 ： "), 6, 431, 48, listFont);
  Label1 = AddLabel(client, QStringLiteral("Label1"), QString(), 55, 431, 540, listFont);
  // Only label4 is measured; an empty list leaves Label1 at its designed width, so label4 can push
  // it right but never the reverse.
  SpreadLabels({{label4, {label4->text()}}, {Label1, {}}});

  AddBevel(client, QStringLiteral("Bevel1"), QRect(0, 450, kClientWidth, 26));
  JvGradientProgressBar1 = new GradientProgressBar(QColor(Qt::cyan), client);
  JvGradientProgressBar1->setObjectName(QStringLiteral("JvGradientProgressBar1"));
  JvGradientProgressBar1->setGeometry(0, 454, 599, 19);
  JvGradientProgressBar1->setRange(0, 100);

  // The figures sit on the bar, which shows through them. Digits take the fixed-pitch
  // gothic: its half-width digits are as wide as the proportional one's on Windows, while
  // the proportional substitutes elsewhere are wider and would run into the next caption.
  const QFont& small = font();
  const QFont figures = FixedGothic(12);
  QLabel* label5 =
      AddLabel(client, QStringLiteral("Label5"), QStringLiteral("経過 ： "), 6, 459, 44, small);
  Label7 = AddLabel(client, QStringLiteral("Label7"), QString(), 50, 459, 25, figures);
  QLabel* label8 =
      AddLabel(client, QStringLiteral("Label8"), QStringLiteral("%"), 75, 459, 20, small);
  Label2 = AddLabel(client, QStringLiteral("Label2"), QString(), 96, 459, 49, figures);
  QLabel* label6 =
      AddLabel(client, QStringLiteral("Label6"), QStringLiteral("残り ： "), 145, 459, 39, small);
  Label3 = AddLabel(client, QStringLiteral("Label3"), QString(), 184, 459, 60, figures);
  // Each value label is measured with the widest text it can show, including the placeholders, so
  // the layout holds for every value.
  SpreadLabels({{label5, {label5->text()}},
                {Label7, {QStringLiteral("100"), QStringLiteral("---")}},
                {label8, {label8->text()}},
                {Label2, {kWidestTime}},
                {label6, {label6->text()}},
                {Label3, {kWidestTime, QStringLiteral("--:--:--")}}});

  // Tab order runs down the left column, through the grid, then down the right-hand lists.
  setTabOrder(ComboBox1, ComboBox2);
  setTabOrder(ComboBox2, JvDirectoryEdit1);
  setTabOrder(JvDirectoryEdit1, ComboBox3);
  setTabOrder(ComboBox3, StringGrid1);
  setTabOrder(StringGrid1, ComboBox4);
  setTabOrder(ComboBox4, ComboBox5);
}

// The number only names the group, as GroupBox1 to GroupBox6. The picture is drawn at the screen's
// pixel ratio and scaled into 32×32 logical pixels.
QGroupBox* TForm1::AddGroup(int number, const QString& caption, int x, int y,
                            GroupPicture picture) {
  auto* group = new QGroupBox(caption, centralWidget());
  group->setObjectName(QStringLiteral("GroupBox%1").arg(number));
  group->setGeometry(x, y, 300, 57);
  auto* image = new QLabel(group);
  image->setObjectName(group->objectName() + QStringLiteral("Picture"));
  image->setGeometry(8, 16, 32, 32);
  image->setScaledContents(true);
  image->setPixmap(GroupPicturePixmap(picture, devicePixelRatioF()));
  return group;
}

// A visibleItems value of 0 or less keeps Qt's default popup height.
QComboBox* TForm1::AddList(QGroupBox* group, int x, int y, int visibleItems) {
  auto* list = new QComboBox(group);
  list->setEditable(false);
  list->setFont(ProportionalGothic(15));
  list->setGeometry(x, y, 240, 23);
  if (visibleItems > 0) list->setMaxVisibleItems(visibleItems);
  return list;
}

// Paths must be made before the preset file is read. Presets must be loaded before the user
// settings, because restoring a selection checks the index against the list's count, and an empty
// list would turn every saved index into -1.
void TForm1::FormCreate() {
  paths_ = MakeAppPaths(exe_path_, path_style_, code_page_);
  setWindowTitle(kCaption);
  ResetProgressDisplay();
  StringGrid1->setColumnWidth(0, kPathColumnWidth);
  StringGrid1->setColumnWidth(1, StringGrid1->width() - kPathColumnWidth);
  LoadPresets(paths_.PresetFile);
  LoadUserSettings();
  ApplyConsoleMode();
}

// Each list is cleared, refilled with its labels in catalogue order, and left without a selection.
// Calling this again drops whatever was chosen before.
void TForm1::LoadPresets(const std::string& presetFile) {
  catalogue_ = LoadPresetCatalogue(
      ProfileReader::FromFile(NativePath(presetFile, code_page_), code_page_), code_page_);
  const std::pair<PresetCategoryId, QComboBox*> lists[] = {
      {PresetCategoryId::VideoCodec, ComboBox1},
      {PresetCategoryId::AudioCodec, ComboBox4},
      {PresetCategoryId::Size, ComboBox2},
      {PresetCategoryId::Container, ComboBox5}};
  for (const auto& [id, list] : lists) {
    QStringList labels;
    for (const PresetEntry& entry : catalogue_.Category(id).entries)
      labels << QString::fromStdString(entry.Label);
    list->clear();
    list->addItems(labels);
    list->setCurrentIndex(-1);
  }
}

// The home folder, in native separators, supplies the default output folder when none is saved.
// Load errors are shown only after every value has been applied.
void TForm1::LoadUserSettings() {
  const UserSettingsLoad loaded = morvex::LoadUserSettings(
      store_,
      DefaultOutputFolder(path_style_, QDir::toNativeSeparators(QDir::homePath()).toStdString()));
  const UserSettings& values = loaded.settings;
  // The code page decides what the folder can be, as it does for every path it builds.
  const QString dir = ThroughAnsi(code_page_, QString::fromStdString(values.Dir));
  const auto select = [](QComboBox* list, int index) {
    // An index outside the list leaves it without selection.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  };
  select(ComboBox1, values.videocodec);
  select(ComboBox2, values.size);
  select(ComboBox4, values.audiocodec);
  select(ComboBox5, values.container);
  options_ = values.options;
  select(ComboBox3, values.EndFlag);
  // The folder is both what the edit shows and where its browse dialog starts.
  JvDirectoryEdit1->setInitialDir(dir);
  JvDirectoryEdit1->setText(dir);
  for (const std::string& error : loaded.errors) ShowError(QString::fromStdString(error));
}

// Unselected lists are saved as -1. The list sizes are passed in the order video codec, size,
// audio codec, container, matching the fields above.
void TForm1::SaveUserSettings() {
  UserSettings values;
  values.Dir = JvDirectoryEdit1->text().toStdString();
  values.videocodec = ComboBox1->currentIndex();
  values.size = ComboBox2->currentIndex();
  values.audiocodec = ComboBox4->currentIndex();
  values.container = ComboBox5->currentIndex();
  values.options = options_;
  values.EndFlag = ComboBox3->currentIndex();
  morvex::SaveUserSettings(
      store_, values,
      {ComboBox1->count(), ComboBox2->count(), ComboBox4->count(), ComboBox5->count()});
}

// Counts entries in the model's file list.
int TForm1::FileCount() const {
  return files_->files().FileCount();
}

}  // namespace morvex
