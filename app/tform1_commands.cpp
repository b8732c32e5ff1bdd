#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QMimeData>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "app/file_list_model.h"
#include "app/pictures.h"
#include "app/tform1.h"
#include "app/uri_list.h"
#include "app/user_dialogs.h"
#include "platform/qt_text.h"
#include "runner/tform4.h"
#include "runner/version_query.h"

namespace morvex {

namespace {

struct MenuItem {
  const char* name;  // object name, as the handler is named after it
  QString text;
  QKeySequence shortcut;
  int picture;  // -1: none
  void (TForm1::*handler)();
};

QAction* AddMenuItem(QWidget* owner, QMenu* menu, const MenuItem& item, TForm1* form) {
  auto* action = new QAction(item.text, owner);
  action->setObjectName(QString::fromLatin1(item.name));
  if (!item.shortcut.isEmpty()) action->setShortcut(item.shortcut);
  if (item.picture >= 0) action->setIcon(CommandPicture(item.picture));
  QObject::connect(action, &QAction::triggered, form,
                   [form, handler = item.handler] { form->Invoke(handler); });
  menu->addAction(action);
  owner->addAction(action);  // shortcuts work wherever the focus is in the window
  return action;
}

// The local files of a drop as code-page paths. The raw URI list holds each name's own
// bytes, percent-encoded; QUrl would turn those that are no text into U+FFFD.
std::vector<std::string> DroppedPaths(const QMimeData& mime, PathStyle style, const CodePage& cp) {
  const QString uriList = QStringLiteral("text/uri-list");
  std::vector<std::string> paths;
  if (mime.hasFormat(uriList)) {
    const QByteArray raw = mime.data(uriList);
    for (const std::string& uriPath :
         LocalFileUriPaths(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size()))))
      paths.push_back(PathOfFileUriPath(uriPath, style, cp));
    return paths;
  }
  for (const QUrl& url : mime.urls())
    if (url.isLocalFile()) paths.push_back(ToAnsi(cp, QDir::toNativeSeparators(url.toLocalFile())));
  return paths;
}

}  // namespace

void TForm1::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
  AddMenuItem(
      this, file,
      {"A1", QStringLiteral("追加(&A)"), QKeySequence(Qt::CTRL | Qt::Key_O), 0, &TForm1::A1Click},
      this);
  AddMenuItem(this, file, {"D1", QStringLiteral("削除(&D)"), {}, 1, &TForm1::D1Click}, this);
  file->addSeparator();
  AddMenuItem(this, file,
              {"N2", QStringLiteral("バッチ保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), 2,
               &TForm1::N2Click},
              this);
  file->addSeparator();
  AddMenuItem(
      this, file,
      {"X1", QStringLiteral("終了(&X)"), QKeySequence(Qt::CTRL | Qt::Key_W), 7, &TForm1::X1Click},
      this);

  QMenu* convert = bar->addMenu(QStringLiteral("変換(&E)"));
  AddMenuItem(this, convert, {"G1", QStringLiteral("実行(&G)"), {}, 3, &TForm1::G1Click}, this);
  AddMenuItem(this, convert, {"S1", QStringLiteral("中断(&S)"), {}, 4, &TForm1::S1Click}, this);
  convert->addSeparator();
  pause_action_ = AddMenuItem(
      this, convert, {"P1", QStringLiteral("一時停止(&P)"), {}, 9, &TForm1::P1Click}, this);
  stop_after_action_ = AddMenuItem(
      this, convert, {"T1", QStringLiteral("このファイルの後で停止(&T)"), {}, -1, &TForm1::T1Click},
      this);
  stop_after_action_->setCheckable(true);

  QMenu* settings = bar->addMenu(QStringLiteral("設定(&S)"));
  AddMenuItem(this, settings, {"D2", QStringLiteral("設定(&D)"), {}, 5, &TForm1::D2Click}, this);

  QMenu* help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
  AddMenuItem(this, help, {"A2", QStringLiteral("このソフトについて(&A)"), {}, 6, &TForm1::A2Click},
              this);
  AddMenuItem(this, help,
              {"ffmpeg1", QStringLiteral("ffmpegバージョン"), {}, 8, &TForm1::ffmpeg1Click}, this);
}

void TForm1::BuildToolBar() {
  ToolBar1 = new QToolBar(centralWidget());
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setGeometry(0, 0, 601, 29);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  // Lines along the top and bottom edges set the bar apart from the menu and the lists.
  ToolBar1->setStyleSheet(QStringLiteral(
      "QToolBar { border-top: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }"));

  struct Button {
    const char* name;
    int picture;
    QString hint;
    void (TForm1::*handler)();
  };
  const Button buttons[] = {
      {"ToolButton2", 0, QStringLiteral("動画ファイルを追加する"), &TForm1::A1Click},
      {"ToolButton1", 1, QStringLiteral("一覧表から削除する"), &TForm1::D1Click},
      {nullptr, 0, {}, nullptr},
      {"ToolButton4", 2, QStringLiteral("バッチファイルを保存する"), &TForm1::N2Click},
      {nullptr, 0, {}, nullptr},
      {"ToolButton7", 3, QStringLiteral("動画ファイルを変換する"), &TForm1::G1Click},
      {"ToolButton8", 4, QStringLiteral("変換処理を中断する"), &TForm1::S1Click},
      {"ToolButton9", 9, QStringLiteral("変換を一時停止する"), &TForm1::P1Click},
      {nullptr, 0, {}, nullptr},
      {"ToolButton10", 5, QStringLiteral("設定ウインドウを開く"), &TForm1::D2Click},
      {"ToolButton11", 6, QStringLiteral("このソフトについて"), &TForm1::A2Click},
      {nullptr, 0, {}, nullptr},
      {"ToolButton6", 7, QStringLiteral("プログラムを終了する"), &TForm1::X1Click},
  };
  for (const Button& b : buttons) {
    if (b.name == nullptr) {
      ToolBar1->addSeparator();
      continue;
    }
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setIcon(CommandPicture(b.picture));
    button->setToolTip(b.hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The pause command's button stays down while the run is paused.
    button->setCheckable(b.handler == &TForm1::P1Click);
    connect(button, &QToolButton::clicked, this, [this, handler = b.handler] { Invoke(handler); });
    ToolBar1->addWidget(button);
  }
}

void TForm1::AddFiles(const QStringList& paths) {
  // Qt's file dialog gives '/' on Windows too, where only '\\' and ':' part a file's name
  // from its folder.
  QStringList native;
  native.reserve(paths.size());
  for (const QString& path : paths) native << QDir::toNativeSeparators(path);
  files_->AddFiles(native, code_page_);
  run_->RowsAdded();
}

void TForm1::AddCommandLineFiles() {
  if (arguments_.empty()) return;
  files_->AddFileBytes(arguments_, code_page_);
}

void TForm1::A1Click() {
  if (!ConverterIdle()) return;
  const QStringList chosen = dialogs_.AskOpenFiles(this, QStringLiteral("動画ファイル(*.*)|*.*"));
  if (!chosen.isEmpty()) AddFiles(chosen);
}

void TForm1::StringGrid1DblClick() {
  A1Click();
}

void TForm1::D1Click() {
  if (FileCount() == 0 || !ConverterIdle()) return;
  int top = StringGrid1->currentIndex().isValid() ? StringGrid1->currentIndex().row() : 0;
  const QModelIndexList selected = StringGrid1->selectionModel()->selectedRows();
  if (!selected.isEmpty()) {
    top = selected.constFirst().row();
    for (const QModelIndex& index : selected) top = std::min(top, index.row());
  }
  files_->DeleteRow(top);
  run_->RowDeleted(top);
}

void TForm1::JvDragDrop1Drop(const std::vector<std::string>& paths) {
  files_->AddFileBytes(paths, code_page_);
  // Files dropped during a run join it, and its journal, at once.
  run_->RowsAdded();
}

void TForm1::X1Click() {
  if (!ConverterIdle()) return;
  close();
}

void TForm1::D2Click() {
  if (form5_ == nullptr) return;
  form5_->ShowFlags(options_);
  form5_->exec();
}

void TForm1::ApplyOptions(const OptionFlags& flags) {
  options_ = flags;
  ApplyConsoleMode();
}

void TForm1::FormActivate() {
  if (activated_) return;
  activated_ = true;
  if (run_mode_ != RunMode::Unattended || quitting_) return;
  // A run that begins closes the window at its end; one that could not begin was refused
  // with a message, and there is nothing more to do.
  if (!StartRun()) close();
}

void TForm1::showEvent(QShowEvent* event) {
  placement_.WindowShowing();
  QMainWindow::showEvent(event);
  // The unattended run starts once the window is on screen. It must not wait for the
  // window manager to activate the window: some never do for a window that was not clicked.
  if (!activated_) QTimer::singleShot(0, this, &TForm1::FormActivate);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (closed_) return;
  if (run_->HoldClose()) {
    // The run goes on through its remaining rows and its end; the window closes after.
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  if (!event->isAccepted()) return;
  closed_ = true;
  // A version query still waiting ends with the window.
  quitting_ = true;
  version_->Quit();
  if (form4_ != nullptr) form4_->StopCountdown();
  placement_.WindowClosed();
  emit closed();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedPaths(*event->mimeData(), path_style_, code_page_);
  if (paths.empty()) return;
  event->acceptProposedAction();
  JvDragDrop1Drop(paths);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    Invoke(&TForm1::StringGrid1DblClick);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace morvex
