/*
 * Edits the scoreboard settings kept in the SYSCOM record and the device each Com port leads to.
 * The constructor builds the controls, then load(), probePorts() and showDevices() fill them, and
 * only after that are the signals connected, so that filling writes nothing. From then on a
 * control writes its field through write() when it is chosen, clicked or left, while devices go to
 * the port map instead. Exit and the close box both end in exitScreen(), which writes what is
 * pending, runs SYSINIT and emits settingsReloaded(). m_loading holds off the scroll-line
 * spinner's handler while code sets values.
 */
#include "ui/utilities/SystemScreen.h"

#include "core/Sysinit.h"
#include "store/Table.h"
#include "ui/shell/CapsLock.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ScreenWidgets.h"
#include "ui/utilities/DeckOptionsBox.h"
#include "ui/utilities/PortProbe.h"

#include <algorithm>
#include <cmath>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

QSpinBox* spinner(QWidget* parent, const char* name, int minimum, int maximum, int step)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    // A typed value outside the range is brought back to its nearest end when the box is left.
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // valueChanged then waits until typing is finished, which the scroll-line box needs because
    // its handler moves the focus away.
    box->setKeyboardTracking(false);
    return box;
}

// A typed value on the spinner's grid of steps: 21 in 16 ... 36 by 4 becomes 20.
int onGrid(const QSpinBox* box)
{
    const int step = std::max(1, box->singleStep());
    const int offset = box->value() - box->minimum();
    // Half a step is added before the division, so a tie goes up: 22 in 16 ... 36 by 4 has offset
    // 6, (6 + 2) / 4 * 4 = 8, so 24. With a step of 1 the value stays as it is.
    const int snapped = box->minimum() + (offset + step / 2) / step * step;
    return std::clamp(snapped, box->minimum(), box->maximum());
}

const char* const kDefaultDevice = "";

} // namespace

// The record stores only the first three letters of a name, so these must differ from each other.
// The position in this list is also the index in the combo box.
QStringList SystemScreen::manufacturers()
{
    return {QStringLiteral("ZOR"), QStringLiteral("DAKTRONICS"), QStringLiteral("COLORADO"),
            QStringLiteral("KYROTEC"), QStringLiteral("NONE")};
}

SystemScreen::SystemScreen(ProgramContext& context, QWidget* parent)
    : QWidget(parent, screenFlags()), m_context(context)
{
    setObjectName(QStringLiteral("system"));
    setWindowTitle(QStringLiteral("System preferences"));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::SystemSettings));
    setAttribute(Qt::WA_DeleteOnClose);

    m_manufacturer = new QComboBox(this);
    m_manufacturer->setObjectName(QStringLiteral("LSTSBMFG"));
    m_manufacturer->addItems(manufacturers());
    // The manufacturer is written when the combo box loses the focus, which eventFilter() sees.
    m_manufacturer->installEventFilter(this);
    chooseOnlyFromOpenList(m_manufacturer);
    m_lanes = spinner(this, "spno_lanes", 4, 10, 1);
    m_lines = spinner(this, "spno_sblines", 0, 10, 1);
    m_scrollChars = spinner(this, "spno_scrch", 16, 36, 4);
    m_fixedChars = spinner(this, "spno_fixch", 16, 32, 4);
    m_scrollLines = spinner(this, "spnnoscroll", 0, 1, 1);
    m_numeric = new QCheckBox(QStringLiteral("Numeric"), this);
    m_numeric->setObjectName(QStringLiteral("chknumeric"));
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    m_exit->setObjectName(QStringLiteral("CMDEXIT"));
    m_exit->setFocusPolicy(Qt::StrongFocus);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Scoreboard manufacturer"), m_manufacturer);
    form->addRow(QStringLiteral("No. of lanes in pool"), m_lanes);
    form->addRow(QStringLiteral("No. of score board lines"), m_lines);
    form->addRow(QStringLiteral("No. of scrolling line characters"), m_scrollChars);
    form->addRow(QStringLiteral("No. of fixed line characters"), m_fixedChars);
    form->addRow(QStringLiteral("No. of scroll lines"), m_scrollLines);
    form->addRow(QString(), m_numeric);

    auto* portBox = new QGroupBox(QStringLiteral("Score board port"), this);
    portBox->setObjectName(QStringLiteral("opgtime"));
    m_ports = new QButtonGroup(portBox);
    m_ports->setObjectName(QStringLiteral("opgtimeButtons"));
    auto* grid = new QGridLayout(portBox);
    for (int p = 1; p <= 9; ++p) {
        auto* button = new QRadioButton(QStringLiteral("Com%1").arg(p), portBox);
        button->setObjectName(QStringLiteral("optCom%1").arg(p));
        // The button's id is the port number itself, so checkedId() and idClicked() speak in Com
        // numbers; checkedId() is -1 when none is checked.
        m_ports->addButton(button, p);
        m_portButtons[p] = button;
        auto* device = new QLabel(portBox);
        device->setObjectName(QStringLiteral("lblDevice%1").arg(p));
        m_deviceLabels[p] = device;
        grid->addWidget(button, p - 1, 0);
        grid->addWidget(device, p - 1, 1);
    }
    m_device = new QComboBox(portBox);
    m_device->setObjectName(QStringLiteral("cmbDevice"));
    m_device->setEditable(true);
    // A device path is typed as typed.
    CapsLock::typesAsTyped(m_device);
    m_device->setInsertPolicy(QComboBox::NoInsert);
    // Its line takes a typed path; a wheel turn or an arrow key on the closed list writes no device.
    chooseOnlyFromOpenList(m_device);
    m_device->setToolTip(QStringLiteral("The device the score board port leads to: the virtual scoreboard, a "
                                        "serial device found on this computer, or a device path typed here"));
    auto* deviceRow = new QHBoxLayout;
    auto* deviceLabel = new QLabel(QStringLiteral("Device of the score board port"), portBox);
    deviceLabel->setBuddy(m_device);
    deviceRow->addWidget(deviceLabel);
    deviceRow->addWidget(m_device, 1);
    grid->addLayout(deviceRow, 9, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addSpacing(24);
    columns->addWidget(portBox, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addSpacing(12);
    layout->addWidget(new DeckOptionsBox(context.settings.main_dir, context.dialogs, this), 0, Qt::AlignLeft);
    layout->addStretch();
    layout->addLayout(bottom);

    // load() comes before showDevices(), which needs the checked port.
    load();
    probePorts();
    showDevices();

    connect(m_manufacturer, &QComboBox::activated, this, &SystemScreen::manufacturerChosen);
    connect(m_numeric, &QCheckBox::clicked, this, &SystemScreen::numericClicked);
    for (const auto& spinnerField : spinnerFields()) {
        QSpinBox* box = spinnerField.first;
        const QString field = spinnerField.second;
        connect(box, &QSpinBox::editingFinished, this, [this, box, field] { spinnerLeft(box, field); });
    }
    // The scroll-line box reacts to each change, so an arrow click is written at once. Whichever
    // of the two writes comes second finds the value in the record already and replaces nothing.
    connect(m_scrollLines, &QSpinBox::valueChanged, this, [this] {
        if (m_loading)
            return;
        // Moving on to Exit is what writes the value at once; it is written here as well, in case
        // the window is not the active one and the focus cannot move.
        m_exit->setFocus(Qt::OtherFocusReason);
        spinnerLeft(m_scrollLines, QStringLiteral("NO_S_LINES"));
    });
    connect(m_ports, &QButtonGroup::idClicked, this, &SystemScreen::portChosen);
    connect(m_device, &QComboBox::activated, this, &SystemScreen::deviceChosen);
    connect(m_device->lineEdit(), &QLineEdit::editingFinished, this, &SystemScreen::deviceChosen);
    connect(m_exit, &QPushButton::clicked, this, &SystemScreen::exitScreen);
}

// ~QWidget deletes the children after this class's own part is gone, so a connection or filter
// left in place would call into a half-destroyed object. findChildren() goes through all levels,
// so the buttons inside the port group are cut off too.
SystemScreen::~SystemScreen()
{
    // Children that lose the focus while the window is taken down must not write any more.
    m_manufacturer->removeEventFilter(this);
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

// Fetches SYSCOM from the session on each call and goes back to the record noted in m_recno. When
// that one cannot be reached or is not visible, the first record serves; without one the table
// stands at eof, which write() tests.
store::Table& SystemScreen::record()
{
    store::Table& syscom = m_context.session.GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
    if (!syscom.go(m_recno) || !syscom.isVisible(m_recno))
        syscom.goTop();
    return syscom;
}

QList<QPair<QSpinBox*, QString>> SystemScreen::spinnerFields() const
{
    return {{m_lanes, QStringLiteral("NO_LANES")},
            {m_lines, QStringLiteral("NO_LINES")},
            {m_scrollChars, QStringLiteral("NO_SCRL_CH")},
            {m_fixedChars, QStringLiteral("NO_FIXD_CH")},
            {m_scrollLines, QStringLiteral("NO_S_LINES")}};
}

// Writes the given fields of the settings record under one record lock. If a unit of work is
// already open the changes join it, and its opener commits or rolls back; otherwise write() opens
// and ends its own. An empty list or a missing record returns before the lock is taken.
void SystemScreen::write(const QList<QPair<QString, QVariant>>& values)
{
    if (values.isEmpty())
        return;
    store::Session& session = m_context.session;
    store::Table& syscom = record();
    if (syscom.eof())
        return;
    m_recno = syscom.recno();
    session.RL();
    const bool ownUnit = !session.inWork();
    try {
        if (ownUnit)
            session.beginWork();
        for (const auto& [name, value] : values) {
            const int index = syscom.field(name);
            const char type = syscom.fields().at(index).type;
            // A field that already holds the value is not replaced, so leaving a control unchanged
            // alters nothing in the record. Numbers are compared as doubles, text against the
            // trimmed value.
            bool same = false;
            if (type == 'L')
                same = syscom.logical(name) == value.toBool();
            else if (type == 'N' || type == 'F' || type == 'I' || type == 'B' || type == 'Y')
                same = syscom.number(name) == value.toDouble();
            else
                same = syscom.text(name) == value.toString().trimmed();
            if (!same)
                syscom.replace(index, value);
        }
        if (ownUnit)
            session.commitWork();
    } catch (...) {
        // An outer unit is left to whoever began it, but the lock is released on this path too
        // before the error goes on to the caller.
        if (ownUnit)
            session.rollbackWork();
        session.unlockRecord();
        throw;
    }
    session.unlockRecord();
}

// A manufacturer code that is blank or not in the list leaves the combo box without a choice (-1),
// and manufacturerValue() then gives nothing to write. A port outside 1 to 9 checks no button.
void SystemScreen::load()
{
    m_loading = true;
    store::Table& syscom = record();
    m_recno = syscom.recno();
    const QString code = syscom.text(QStringLiteral("SCOREBDMFG")).trimmed();
    int chosen = -1;
    const QStringList list = manufacturers();
    for (int i = 0; i < list.size(); ++i)
        if (!code.isEmpty() && list.at(i).left(3) == code)
            chosen = i;
    m_manufacturer->setCurrentIndex(chosen);
    auto number = [&](const char* field) {
        // Numbers come as doubles; rounding takes 7.9999 to 8, where a plain cast would give 7.
        return int(std::lround(syscom.number(QString::fromLatin1(field))));
    };
    m_lanes->setValue(number("NO_LANES"));
    m_lines->setValue(number("NO_LINES"));
    m_scrollChars->setValue(number("NO_SCRL_CH"));
    m_fixedChars->setValue(number("NO_FIXD_CH"));
    m_scrollLines->setValue(number("NO_S_LINES"));
    m_numeric->setChecked(syscom.logical(QStringLiteral("CHK_NUM")));
    const int port = number("TIME_PORT");
    if (QAbstractButton* button = m_ports->button(port))
        button->setChecked(true);

    const bool zor = code == QLatin1String("ZOR");
    m_scrollChars->setEnabled(zor);
    m_fixedChars->setEnabled(zor);
    m_scrollLines->setEnabled(zor);
    m_numeric->setEnabled(zor);
    m_loading = false;
}

// Tries each port in turn. A port in use or refused stays selectable and says so beside its name;
// one that is not available is greyed.
void SystemScreen::probePorts()
{
    // deviceChosen() probes again, so the marks of an earlier probe are cleared first.
    for (int p = 1; p <= 9; ++p) {
        QRadioButton* button = m_portButtons[p];
        button->setText(QStringLiteral("Com%1").arg(p));
        button->setEnabled(true);
    }
    // Refusals are gathered and shown in one box after the loop; the text of lastError() is taken
    // right after the probe it belongs to.
    QStringList refused;
    for (int p = 1; p <= 9; ++p) {
        QRadioButton* button = m_portButtons[p];
        switch (PortProbe::probe(m_context.ports, p)) {
        case board::SerialPorts::Opened:
            button->setEnabled(true);
            break;
        case board::SerialPorts::InUse:
            button->setText(QStringLiteral("Com%1(in use)").arg(p));
            break;
        case board::SerialPorts::NotAvailable:
            button->setEnabled(false);
            break;
        case board::SerialPorts::Refused:
            // There, but this user may not open it: the coach is told why and what to do.
            button->setText(QStringLiteral("Com%1(refused)").arg(p));
            refused.append(m_context.ports.lastError() + QLatin1Char('.'));
            break;
        case board::SerialPorts::OutOfMemory:
            m_context.dialogs.refuse(QStringLiteral("Not enough memory to setup COM port"),
                                     QStringLiteral("Com port Memory Error..."));
            break;
        default:
            break;
        }
    }
    if (!refused.isEmpty())
        m_context.dialogs.refuse(refused.join(QLatin1Char('\n')), QStringLiteral("Serial port refused"));
}

void SystemScreen::showDevices()
{
    board::PortMap& map = m_context.ports.portMap();
    for (int p = 1; p <= 9; ++p) {
        const board::PortMap::Target target = map.resolve(p);
        QString text;
        switch (target.kind) {
        case board::PortMap::Target::Kind::Virtual:
            text = QStringLiteral("virtual scoreboard");
            break;
        case board::PortMap::Target::Kind::Device:
            text = target.device;
            break;
        case board::PortMap::Target::Kind::None:
            text = QStringLiteral("no device");
            break;
        }
        if (map.entry(p).isEmpty())
            text += QStringLiteral(" (system default)");
        m_deviceLabels[p]->setText(text);
    }

    const int port = m_ports->checkedId();
    const QString entry = port > 0 ? map.entry(port) : QString();
    m_device->blockSignals(true);
    m_device->clear();
    m_device->addItem(QStringLiteral("system default"), QString::fromLatin1(kDefaultDevice));
    m_device->addItem(QStringLiteral("virtual scoreboard"),
                      QString::fromLatin1(board::PortMap::virtualTarget));
    for (const QString& device : board::PortMap::discoveredDevices())
        m_device->addItem(device, device);
    m_device->addItem(QStringLiteral("no device"), QString::fromLatin1(board::PortMap::noTarget));
    int index = m_device->findData(entry);
    // A device that was typed, or is not found at present, is missing from the list; it is added
    // so that the box still shows what the port map holds.
    if (index < 0) {
        m_device->addItem(entry, entry);
        index = m_device->count() - 1;
    }
    m_device->setCurrentIndex(index);
    m_device->setEnabled(port > 0);
    m_device->blockSignals(false);
}

// Adjusts the dependent controls; the manufacturer itself is written later, when the box loses the
// focus or at Exit. NONE matches neither branch and leaves the enabling alone, but like the other
// choices it clears the numeric mark.
void SystemScreen::manufacturerChosen(int index)
{
    const QString code = manufacturers().value(index).left(3);
    if (code == QLatin1String("ZOR")) {
        m_lines->setEnabled(true);
        m_scrollChars->setEnabled(true);
        m_fixedChars->setEnabled(true);
        m_scrollLines->setEnabled(true);
        m_numeric->setEnabled(true);
    } else if (code == QLatin1String("DAK") || code == QLatin1String("COL") || code == QLatin1String("KYR")) {
        m_lines->setEnabled(true);
        m_scrollChars->setEnabled(false);
        m_fixedChars->setEnabled(false);
        m_scrollLines->setEnabled(false);
        m_numeric->setEnabled(false);
        // Held up so that setValue() does not run the spinner's handler, which would pull the
        // focus to Exit; the 0 is then written directly.
        m_loading = true;
        m_scrollLines->setValue(0);
        m_loading = false;
        write({{QStringLiteral("NO_S_LINES"), 0}});
    }
    // clicked is emitted for a user's click, not for setChecked(), so numericClicked() does not
    // run and the field is written here.
    m_numeric->setChecked(false);
    write({{QStringLiteral("CHK_NUM"), false}});
}

QList<QPair<QString, QVariant>> SystemScreen::manufacturerValue() const
{
    const int index = m_manufacturer->currentIndex();
    if (index < 0)
        return {};
    return {{QStringLiteral("SCOREBDMFG"), manufacturers().at(index).left(3)}};
}

void SystemScreen::writeManufacturer()
{
    write(manufacturerValue());
}

void SystemScreen::numericClicked()
{
    write({{QStringLiteral("CHK_NUM"), m_numeric->isChecked()}});
    // The fixed character count is open only while Numeric is off and there is at least one line.
    m_fixedChars->setEnabled(!m_numeric->isChecked() && m_lines->value() > 0);
}

void SystemScreen::spinnerLeft(QSpinBox* box, const QString& field)
{
    write({spinnerValue(box, field)});
}

// Brings the box onto its grid of steps and gives the pair for write(): 21 typed as scrolling
// characters becomes 20, in the box as well as in the record.
QPair<QString, QVariant> SystemScreen::spinnerValue(QSpinBox* box, const QString& field)
{
    // What was typed but not yet taken (the box is left by Exit or the close box).
    box->interpretText();
    const int value = onGrid(box);
    if (value != box->value()) {
        // The old flag is put back rather than cleared, so that a caller already loading stays so.
        const bool loading = m_loading;
        m_loading = true;
        box->setValue(value);
        m_loading = loading;
    }
    return {field, value};
}

void SystemScreen::portChosen(int port)
{
    write({{QStringLiteral("TIME_PORT"), port}});
    showDevices();
}

// Both activated and editingFinished lead here, so one choice can arrive twice; once it is saved,
// the device equals the entry and nothing more happens.
void SystemScreen::deviceChosen()
{
    const int port = m_ports->checkedId();
    if (port <= 0)
        return;
    QString device = m_device->currentText().trimmed();
    // A label from the list stands for its stored value, as virtual scoreboard does for
    // PortMap::virtualTarget; text that is not in the list is taken as a device path.
    const int index = m_device->findText(device);
    if (index >= 0)
        device = m_device->itemData(index).toString();
    board::PortMap& map = m_context.ports.portMap();
    if (device == map.entry(port))
        return;
    if (!map.setEntry(port, device)) {
        m_context.dialogs.refuse(
            QStringLiteral("The device of Com%1 could not be saved in %2").arg(port).arg(map.filePath()),
            QStringLiteral("Score board port"));
        return;
    }
    probePorts();
    showDevices();
}

// m_exited is set only after the writing and reloading went through, and before close(), so that
// the closeEvent() that follows does not start it all again.
void SystemScreen::exitScreen()
{
    if (!m_exited) {
        // What is still in a control that has not been left yet is written first, all of it under
        // one record lock and in one unit of work.
        QList<QPair<QString, QVariant>> pending = manufacturerValue();
        for (const auto& spinnerField : spinnerFields())
            pending << spinnerValue(spinnerField.first, spinnerField.second);
        write(pending);
        core::SYSINIT(m_context.session, m_context.settings);
        m_exited = true;
        emit settingsReloaded();
    }
    close();
}

void SystemScreen::closeEvent(QCloseEvent* event)
{
    // The close box does what Exit does, so that no change waits unseen for the next start.
    if (!m_exited)
        exitScreen();
    event->accept();
}

bool SystemScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Opening the drop-down list also takes the focus, with the popup reason; the box has not been
    // left then, so nothing is written. The event itself goes on to the combo box.
    if (watched == m_manufacturer && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        writeManufacturer();
    return QWidget::eventFilter(watched, event);
}

} // namespace vornella::ui
