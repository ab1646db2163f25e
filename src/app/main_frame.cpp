#include "app/main_frame.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "app/ebcdic_translation_dialog.h"
#include "app/font_dialog.h"
#include "app/gethost.h"
#include "app/help.h"
#include "app/key_layout_dialog.h"
#include "app/key_mapping_dialog.h"
#include "app/mapping_files_dialog.h"
#include "app/margins_dialog.h"
#include "app/printer_font_dialog.h"
#include "app/screen_painter.h"
#include "app/simple_settings_dialogs.h"
#include "app/toolbar_customize_dialog.h"
#include "app/toolbar_icons.h"
#include "app/vista_dialog.h"
#include "config/help_topics.h"
#include "config/mapping_settings.h"
#include "config/menus.h"
#include "terminal/mail_file.h"

namespace kestrel {
namespace {

constexpr int kFrameMessage = 198;
// The widest a toolbar button grows with its text.
constexpr int kToolbarButtonWidth = 180;

QString qt(const char* text) {
    return QString::fromUtf8(text ? text : "");
}

}  // namespace

CMainFrame::CMainFrame(const ParsedCommandLine& commandLine, SettingsStore& store,
                       const StartupEnvironment& environment)
    : commandLine_(commandLine), store_(store), document_(commandLine.documentTitle()) {
    ui_.setWindow(this);
    configuration_ = loadSettings(store_, ui_, environment, commandLine_.toSettings());

    view_ = new CStrandView(configuration_.settings, ui_, this);
    terminal().setClipboard(&clipboard_);
    terminal().macros.setToolbar(&configuration_.toolbar);
    // HARDCOPY comes from inside a key: the print dialog waits for its return.
    terminal().setPrintScreen(
        [this] { QTimer::singleShot(0, this, [this] { runCommand(Command::PrintScreen); }); });
    setCentralWidget(view_);
    ui_.setRepaintHandler([this](Repaint kind) {
        if (view_) {
            view_->repaintRequest(kind);
        }
    });
    ui_.setTitleHandler([this](const std::string& title) {
        document_.setTitle(title);
        updateTitle();
    });
    // A certificate trusted always is written at once, not only at exit.
    ui_.setTrustRecordedHandler([this] { saveConfiguration(); });
    ui_.setTimerHandler([this](int id) {
        if (!view_) {
            return;
        }
        if (id == timer::Blink) {
            view_->blinkTick();
        } else {
            terminal().session.onTimer(id);
        }
    });
    // The mapping files are read just before the first connection.
    Terminal& t = terminal();
    t.session.setBeforeFirstConnect([&t] {
        clearKeyBindings(t.engine.keyBindings);  // an editor may have loaded it already
        t.loadKeyMap(t.settings.keyname);
        t.loadCodePage(t.settings.ebcdic_id);
    });

    setHelpDataDirectory(configuration_.dataDirectory);
    bindWindowCommands();
    buildMenus();
    buildContextMenu();
    updateMacroTexts();
    buildToolbar();
    buildStatusBar();
    if (commandLine_.noMenu) {
        menuBar()->hide();
    }
    const Settings& settings = terminal().settings;
    statusBar()->setVisible(settings.status_bar != 0);
    toolbar_->setVisible(settings.knap_bar != 0);
    updateTitle();

    // The idle pass: when the event loop is about to wait after an event
    // that may have changed something: input, a timer, the socket, a queued
    // call. Painting and layout do not count, or a program check would be
    // consumed by the repaint that its own text causes.
    qApp->installEventFilter(this);
    idleConnection_ = connect(QAbstractEventDispatcher::instance(),
                              &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                                  if (idlePending_) {
                                      idleUpdate();
                                  }
                              });
}

CMainFrame::~CMainFrame() {
    disconnect(idleConnection_);
    qApp->removeEventFilter(this);
    // The view's session ends while the user interface it talks to is alive.
    delete view_;
    view_ = nullptr;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::Timer:
        case QEvent::SockAct:
        case QEvent::SockClose:
            idlePending_ = true;
            break;
        case QEvent::MetaCall:
            // Animation frames are the style's own business.
            if (!watched->inherits("QAnimationTimer")) {
                idlePending_ = true;
            }
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::updateTitle() {
    setWindowTitle(QString::fromStdString(document_.windowTitle()));
}

// ---- placement

void CMainFrame::showPlaced() {
    const Settings& s = configuration_.settings;
    const bool stored =
        s.flags != -1 && s.showCmd != -1 && s.x1 != -1 && s.y1 != -1 && s.x2 != -1 && s.y2 != -1;
    if (!stored) {
        resize(1000, 760);
        show();
    } else {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        constexpr int kIcon = 32;
        const int x = std::min(s.x1, screen.width() - kIcon);
        const int y = std::min(s.y1, screen.height() - kIcon);
        setGeometry(x, y, std::max(1, s.x2 - s.x1), std::max(1, s.y2 - s.y1));
        s.showCmd == 3 ? showMaximized() : show();
    }
    if (s.fullshow == 3) {
        showMaximized();
    }
    activateWindow();
    view_->setFocus();
}

std::optional<WindowPlacement> CMainFrame::placement() const {
    WindowPlacement p;
    p.showState = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    p.flags = 0;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    p.x1 = normal.left();
    p.y1 = normal.top();
    p.x2 = normal.left() + normal.width();
    p.y2 = normal.top() + normal.height();
    return p;
}

// ---- closing

void CMainFrame::closeEvent(QCloseEvent* event) {
    Terminal& t = terminal();
    if (t.settings.confirm && t.session.connected() &&
        ui_.ask(kFrameMessage, MessageIcon::Question, Buttons::OkCancel, Answer::Ok) !=
            Answer::Ok) {
        event->ignore();
        return;
    }
    saveConfiguration();
    closing_ = true;
    event->accept();
}

void CMainFrame::saveConfiguration() {
    saveSettings(configuration_, store_, isVisible() ? placement() : std::nullopt,
                 toolbarCommands());
}

std::vector<int> CMainFrame::toolbarCommands() const {
    std::vector<int> commands;
    for (QAction* action : toolbar_->actions()) {
        commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
    }
    return commands;
}

// ---- commands

void CMainFrame::bindWindowCommands() {
    windowCommands_ = {
        {Command::Connect, [this] { connectCommand(); }},
        {Command::Exit, [this] { close(); }},
        {Command::About, [this] { showAbout(); }},
        {Command::HelpTopics, [this] { openHelp(helpContext(Command::HelpTopics), this); }},
        {Command::AboutVista, [this] { showVistaInformation(); }},
        {Command::CustomizeToolbar, [this] { customizeToolbar(); }},
        {Command::PrintScreen, [this] { printScreen(); }},
        {Command::PrintSetup, [this] { printer_.setup(this); }},
        {Command::PrinterFont,
         [this] {
             editSettings<PrinterFontDialog>(
                 int(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
         }},
        {Command::PrinterMargins, [this] { editSettings<MarginsDialog>(); }},
        {Command::Font, [this] { editSettings<FontDialog>(); }},
        {Command::CursorSettings, [this] { editSettings<CursorDialog>(); }},
        {Command::Termtype, [this] { editSettings<TermtypeDialog>(); }},
        {Command::ProxyConfiguration, [this] { editSettings<ProxyDialog>(); }},
        {Command::AutoLogin, [this] { editSettings<AutoLoginDialog>(); }},
        {Command::LogTraffic,
         [this] {
             // OK starts the log afresh even when nothing in it changed.
             if (editSettings<LogDialog>()) {
                 terminal().restartLog();
             }
         }},
        {Command::Language, [this] { mappingFiles(); }},
        {Command::KeyboardMapping, [this] { keyboardMapping(); }},
        {Command::KeyboardLayout, [this] { keyboardLayout(); }},
        {Command::EbcdicTranslation, [this] { ebcdicTranslation(); }},
    };
    const std::pair<Command, int Settings::*> colours[] = {
        {Command::BackgroundColor, &Settings::color_bg},
        {Command::FieldsColor, &Settings::color_fields},
        {Command::CursorColor, &Settings::color_cursor},
        {Command::SelectColor, &Settings::color_select},
        {Command::RedColor, &Settings::color_red},
        {Command::BlueColor, &Settings::color_blue},
        {Command::GreenColor, &Settings::color_green},
        {Command::TurquoiseColor, &Settings::color_turquoise},
        {Command::WhiteColor, &Settings::color_white},
        {Command::YellowColor, &Settings::color_yellow},
        {Command::PinkColor, &Settings::color_pink},
    };
    for (const auto& [command, colour] : colours) {
        windowCommands_[command] = [this, colour] { chooseColour(colour); };
    }
    // Send as mail needs the desktop's mail facility.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty()) {
        windowCommands_[Command::SendMail] = [this] { sendMail(); };
    }
}

void CMainFrame::printScreen() {
    printer_.print(terminal().image, terminal().settings, ui_, this);
    view_->setFocus();
}

template <typename Dialog, typename... Extra>
bool CMainFrame::editSettings(Extra... extra) {
    Settings edited = terminal().settings;
    Dialog dialog(edited, extra..., this);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    dialog.store(edited);
    followSettings(terminal().applySettings(edited));
    return true;
}

void CMainFrame::chooseColour(int Settings::*colour) {
    Settings edited = terminal().settings;
    const QColor chosen = QColorDialog::getColor(settingsColour(edited.*colour), this);
    if (chosen.isValid()) {
        edited.*colour = settingsColourValue(chosen);
        followSettings(terminal().applySettings(edited));
    }
}

void CMainFrame::mappingFiles() {
    Settings edited = terminal().settings;
    MappingFilesDialog dialog(edited, this);
    if (dialog.exec() == QDialog::Accepted) {
        dialog.store(edited);
        followSettings(terminal().confirmMappingFiles(edited));
    }
}

void CMainFrame::keyboardMapping() {
    terminal().session.loadFilesOnce();
    KeyMappingDialog(terminal().engine.keyBindings.listing(), this).exec();
}

// The editors work on the tables in force: saving reloads the file into them.
void CMainFrame::keyboardLayout() {
    Terminal& t = terminal();
    KeyLayoutEditor editor(t.engine.keyBindings, ui_);
    if (!openKeyLayout(editor, t.settings)) {
        return;
    }
    KeyLayoutDialog dialog(editor, this);
    if (dialog.exec() == QDialog::Accepted) {
        Settings edited = t.settings;
        saveKeyLayout(editor, edited);
        followSettings(t.applySettings(edited));
    }
}

void CMainFrame::ebcdicTranslation() {
    Terminal& t = terminal();
    EbcdicEditor editor(t.engine.codePage, ui_);
    if (!editor.open(t.settings.ebcdic_id)) {
        return;
    }
    EbcdicTranslationDialog dialog(editor, this);
    if (dialog.exec() == QDialog::Accepted && editor.save()) {
        t.engine.render();
    }
}

void CMainFrame::sendMail() {
    const std::string directory = QDir::tempPath().toStdString() + "/";
    const std::optional<std::string> path =
        writeMailFile(directory, terminal().clock, terminal().image);
    if (!path) {
        ui_.showText("Cannot create the mail file " + mailFileName(directory, terminal().clock) +
                         "; nothing was attached.",
                     MessageIcon::Warning);
        return;
    }
    if (!QProcess::startDetached(QStringLiteral("xdg-email"),
                                 {QStringLiteral("--utf8"), QStringLiteral("--attach"),
                                  QString::fromStdString(*path)})) {
        ui_.showText("The mail program could not be started.", MessageIcon::Warning);
    }
}

bool CMainFrame::available(Command command) const {
    return Terminal::runs(command) || windowCommands_.contains(effectiveCommand(command).command);
}

QAction* CMainFrame::makeAction(Command command, const QString& label) {
    auto* action = new QAction(label, this);
    action->setData(int(command));
    action->setStatusTip(QString::fromStdString(commandPrompt(command)));
    action->setEnabled(available(command) && commandEnabled(command, terminal().commandState()));
    action->setCheckable(commandCheckable(command));
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    return action;
}

QAction* CMainFrame::action(Command command) const {
    if (const auto item = menuActions_.find(command); item != menuActions_.end()) {
        return item->second;
    }
    const auto button = toolbarActions_.find(command);
    return button == toolbarActions_.end() ? nullptr : button->second;
}

void CMainFrame::runCommand(Command command) {
    const auto window = windowCommands_.find(effectiveCommand(command).command);
    if (window != windowCommands_.end()) {
        if (commandEnabled(command, terminal().commandState())) {
            window->second();
        }
    } else if (const auto effects = terminal().run(command)) {
        followSettings(*effects);
    }
    if (!closing_) {
        updateActions();
    }
}

void CMainFrame::followSettings(SettingsEffect effects) {
    const Settings& settings = terminal().settings;
    if (has(effects, SettingsEffect::Bars)) {
        toolbar_->setVisible(settings.knap_bar != 0);
        statusBar()->setVisible(settings.status_bar != 0);
    }
    if (has(effects, SettingsEffect::Toolbar)) {
        rebuildToolbar();  // a macro title became a button
    }
    view_->followSettings(effects);
}

void CMainFrame::connectCommand() {
    Terminal& t = terminal();
    if (t.session.connected()) {
        t.session.connectCommand(t.settings.host_name);  // tells the user there is one already
        return;
    }
    if (commandLine_.directConnectRequested() && t.settings.port != 0) {
        t.session.connect(t.settings.host_name, t.settings.port);
        return;
    }
    // The dialog works on a copy, which becomes the settings in force on OK.
    Settings edited = t.settings;
    gethost dialog(edited, ui_, this);
    if (dialog.exec() == QDialog::Accepted) {
        followSettings(t.applySettings(edited));
        t.session.connectCommand(dialog.hostText());
    }
    view_->setFocus();
}

void CMainFrame::showAbout() {
    QMessageBox::about(this, qt(commandInfo(Command::About).label).remove('&'),
                       QStringLiteral("<b>Kestrel</b> %1<br>An IBM 3278 display station (model 2 "
                                      "and 3) on TN3270, in clear or over SSL 3.0.")
                           .arg(QStringLiteral(KESTREL_VERSION)));
}

void CMainFrame::showVistaInformation() {
    Settings edited = terminal().settings;
    VistaDialog dialog(edited, this);
    if (dialog.exec() == QDialog::Accepted) {
        dialog.store(edited);
        followSettings(terminal().applySettings(edited));
    }
}

void CMainFrame::updateActions() {
    const CommandState state = terminal().commandState();
    auto refresh = [&](Command command, QAction* action) {
        action->setEnabled(available(command) && commandEnabled(command, state));
        if (action->isCheckable()) {
            action->setChecked(commandChecked(command, state));
        }
    };
    for (const auto& [command, action] : menuActions_) {
        refresh(command, action);
    }
    for (const auto& [command, action] : toolbarActions_) {
        refresh(command, action);
    }
    for (const auto& [command, action] : contextActions_) {
        refresh(command, action);
    }
    updateMacroTexts();
}

void CMainFrame::updateMacroTexts() {
    const Macros& macros = terminal().macros;
    for (int macro = 0; macro < kMacroCount; ++macro) {
        const QString text = QString::fromStdString(macros.menuText(macro));
        for (const Command command : {macroCommand(Command::RecordMacro0, macro),
                                      macroCommand(Command::PlayMacro0, macro)}) {
            for (const auto* actions : {&menuActions_, &contextActions_}) {
                if (const auto found = actions->find(command); found != actions->end()) {
                    found->second->setText(text);
                }
            }
        }
    }
}

// ---- menus, toolbar, status bar

void CMainFrame::buildMenus() {
    for (const Menu& menu : mainMenu()) {
        QMenu* top = menuBar()->addMenu(qt(menu.title));
        QMenu* current = top;
        for (const MenuEntry& entry : menu.entries) {
            if (entry.endSubmenu) {
                current = top;
            } else if (entry.submenu) {
                current = top->addMenu(qt(entry.submenu));
            } else if (!entry.command) {
                current->addSeparator();
            } else {
                QAction* action = makeAction(*entry.command, qt(commandInfo(*entry.command).label));
                menuActions_[*entry.command] = action;
                current->addAction(action);
            }
        }
        connect(top, &QMenu::aboutToShow, this, [this] { updateActions(); });
    }
}

void CMainFrame::buildContextMenu() {
    contextMenu_ = new QMenu(this);
    for (const MenuEntry& entry : contextMenu()) {
        if (!entry.command) {
            contextMenu_->addSeparator();
            continue;
        }
        const Command command = *entry.command;
        QAction* action = menuActions_.contains(command) ? menuActions_[command] : nullptr;
        if (!action) {
            action = makeAction(command, qt(commandInfo(command).label));
            contextActions_[command] = action;
        }
        contextMenu_->addAction(action);
    }
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateActions();
        contextMenu_->popup(view_->mapToGlobal(at));
    });
}

void CMainFrame::buildToolbar() {
    toolbar_ = addToolBar(QStringLiteral("Standard"));
    toolbar_->setObjectName(QStringLiteral("Standard"));
    toolbar_->setIconSize(QSize(16, 16));
    rebuildToolbar();
}

void CMainFrame::rebuildToolbar() {
    std::vector<int> commands;
    for (const ToolbarButton& button : configuration_.toolbar.buttons()) {
        commands.push_back(button.command);
    }
    fillToolbar(commands);
}

void CMainFrame::fillToolbar(const std::vector<int>& commands) {
    // The old buttons go once the event in hand is done: it may be a click on
    // one of them.
    for (QAction* old : toolbar_->actions()) {
        toolbar_->removeAction(old);
        old->deleteLater();
    }
    toolbarActions_.clear();
    const ToolbarSlots& arrangement = configuration_.toolbar;
    for (int number : commands) {
        const int slot = arrangement.slotForCommand(number);
        if (slot < 0) {
            toolbar_->addSeparator();
            continue;
        }
        const Command command = Command(number);
        const QString label = qt(commandInfo(command).label).remove('&');
        QAction* action = makeAction(command, label);
        action->setIcon(toolbarIcon(slot));
        action->setToolTip(label);
        toolbar_->addAction(action);
        auto* tool = qobject_cast<QToolButton*>(toolbar_->widgetForAction(action));
        tool->setMaximumWidth(kToolbarButtonWidth);
        const std::string& text = arrangement.entries()[slot].text;
        if (!text.empty()) {
            // A button with a text of its own shows it beside the icon.
            action->setText(QString::fromStdString(text));
            tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        toolbarActions_.insert({command, action});
    }
    updateActions();
}

// The dialog arranges the configuration's toolbar; the toolbar follows each
// change at once. It opens once the click that asked for it is over: it may
// take that very button off the toolbar, and the button must outlive its click.
void CMainFrame::customizeToolbar() {
    QTimer::singleShot(0, this, [this] {
        if (findChild<ToolbarCustomizeDialog*>()) {
            return;
        }
        ToolbarCustomizeDialog dialog(configuration_.toolbar, toolbarCommands(), this);
        connect(&dialog, &ToolbarCustomizeDialog::toolbarChanged, this,
                [this](const std::vector<int>& commands) { fillToolbar(commands); });
        dialog.exec();
    });
}

void CMainFrame::buildStatusBar() {
    QStatusBar* bar = statusBar();
    for (int i = 1; i < 6; ++i) {
        auto* pane = new QLabel(this);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        QFont font = pane->font();
        font.setStyleHint(QFont::TypeWriter);
        font.setFamily(QStringLiteral("Liberation Mono"));
        pane->setFont(font);
        const int width = pane->fontMetrics().horizontalAdvance(qt(kStatusPaneSizingTexts[i])) + 12;
        pane->setFixedWidth(width);
        bar->addPermanentWidget(pane);
        panes_[i] = pane;
    }
}

QString CMainFrame::paneText(int index) const {
    if (index == 0) {
        return statusBar()->currentMessage();
    }
    return index > 0 && index < 6 ? panes_[index]->text() : QString();
}

void CMainFrame::idleUpdate() {
    idlePending_ = false;
    if (closing_ || !view_) {
        return;
    }
    const std::array<std::string, 6> panes = statusLine_.update(terminal(), ui_);
    for (int i = 1; i < 6; ++i) {
        const QString text = QString::fromStdString(panes[i]);
        if (panes_[i]->text() != text) {
            panes_[i]->setText(text);
        }
    }
    // Shown once: the next idle pass shows what follows.
    terminal().engine.acknowledgeProgramCheck();
    if (!firstIdleDone_) {
        firstIdleDone_ = true;
        // Connecting may show a message box: not from inside the idle signal.
        QTimer::singleShot(0, this, [this] { terminal().session.autoConnectCheck(); });
    }
    updateActions();
}

}  // namespace kestrel
