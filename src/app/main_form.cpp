/*
 * Builds the main window from fixed positions and ties it to the settings store, so that a changed
 * path, mode, delimiter or longitude rule is written as it happens. The constructor creates
 * controls and menus, connects the signals and then loads the stored state through those live
 * connections. A new input, from Browse or OpenFile, goes through TakeInput, which derives the
 * output path; a click on the other mode swaps the two paths instead. The delimiter, longitude
 * rule and editor live in program-wide variables, while mode_ holds the mode last acted on and
 * Mode() reads the buttons.
 */
#include "main_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QStandardPaths>

#include "convert/convert_pdb_to_text.h"
#include "convert/convert_text_to_pdb.h"
#include "default_editor_form.h"
#include "form_style.h"
#include "paths/paths.h"
#include "shared_values.h"

namespace zentrip {

// Holds this value until StartUp replaces it with the stored editor, or with kDefaultEditor when
// none is stored.
std::string G_DefaultEditor = "notepad";

namespace {

// These key names and value words are what the settings store holds. Renaming one cuts it off from
// settings already saved, and StartUp would then fall back to its default without a message.
constexpr std::string_view kOptionPdbToTextKey = "Option_PDBtoText";
constexpr std::string_view kOptionTextToPdbKey = "Option_TextToPDB";
constexpr std::string_view kInputFileKey = "TB_InputFile";
constexpr std::string_view kOutputFileKey = "TB_OutputFile";
constexpr std::string_view kDelimiterKey = "Delimiter";
constexpr std::string_view kLongitudesKey = "Longitudes";
constexpr std::string_view kWestText = "West";
constexpr std::string_view kSignedText = "Signed";
constexpr std::string_view kCommaText = "Comma";
constexpr std::string_view kSemicolonText = "Semicolon";

#ifdef _WIN32
constexpr std::string_view kWindowsDefaultInputFile = "C:\\Program Files\\Palm";
#endif
constexpr std::string_view kDefaultEditor = "notepad";

// Kept word for word, misspellings included: users and their documents know them.
constexpr std::string_view kPdbInputFilter = "PDB file (*.pdb)|*.pdb|";
// Descriptions and patterns alternate between the bars; the semicolon inside a pattern separates
// the extensions it accepts, so the first entry matches both .csv and .txt.
constexpr std::string_view kTextInputFilter =
    "Text file (*.csv;*.txt)|*.csv;*.txt|All Files (*.*)|*.*";
constexpr std::string_view kTextOutputFilter =
    "Text (*.txt)|*.txt|Comma delimited text (*.csv)|*.csv|All Files (*.*)|*.*";
constexpr std::string_view kPdbOutputFilter = "PDB file (*.pdb|*.pdb|";

// One row describes one QLabel and is matched to labels_ by index. BuildControls and
// ShowInstructionsFor read a row for each element of labels_, so the 15 rows below and the array
// size in the class must change together.
struct LabelPlace {
    const char* name;
    const char* caption;
    int left, top, width, height;
    bool bold;
    // The caption while the semicolon is the delimiter; none: the same.
    const char* semicolonCaption = nullptr;
};

// Kept word for word, misspellings included: users and their documents know them.
// The window's labels, placed in twips.
constexpr LabelPlace kLabels[] = {
    {"Label3", "Instructions :", 360, 240, 1215, 255, true},
    {"Label4",
     "This application creates waypoint databases for the PalmOS application called Zentrip!", 1800,
     240, 7455, 255, false},
    {"Label7", "It can also convert exising waypoint database (PDB) files back to text format.",
     1800, 480, 7455, 255, false},
    {"Label5",
     "The input can be either an existing PDB waypoint database, or a comma delimited text "
     "(CSV) file.",
     1800, 720, 7455, 255, false,
     "The input can be either an existing PDB waypoint database, or a semicolon delimited text "
     "(CSV) file."},
    {"Label6_0",
     "The output can also be either a PDB waypoint database, or a comma delimited text (CSV) "
     "file.",
     1800, 960, 7575, 255, false,
     "The output can also be either a PDB waypoint database, or a semicolon delimited text (CSV) "
     "file."},
    {"Label6_1", "The format of the text source file is as follows:", 1800, 1200, 7455, 255, false},
    {"Label9_1", "<WaypointName>, <Latitude>, <Longitude>,<Notes>", 2760, 1440, 4815, 255, false,
     "<WaypointName>; <Latitude>; <Longitude>;<Notes>"},
    {"Label11", "Example :", 1920, 1680, 735, 375, false},
    {"Label9_0", "San Francisco CA,37.75,-122.68,Some notes", 2760, 1680, 4815, 255, false,
     "San Francisco CA;37,75;-122,68;Some notes"},
    {"Label10", "Cairo Egypt,30 03 N,31 15 E,More notes", 2760, 1920, 4815, 255, false,
     "Cairo Egypt;30 03 N;31 15 E;More notes"},
    {"Label6_2",
     "Waypoint PDB databases that you created on the Palm is backed up on the PC after a "
     "Hotsync, and ",
     1800, 2280, 7455, 255, false},
    {"Label6_3",
     "can be converted to text format by this application if you locate it in the backup "
     "directory.",
     1800, 2520, 7095, 255, false},
    {"Label1", "Input File", 240, 3120, 1695, 255, true},
    {"Label2", "Output File", 240, 3960, 1695, 255, true},
    {"Label8", "Conversion type:", 240, 4800, 1455, 255, true},
};

// The longitude rule in force, stated in the free row above "Input File" in
// the instructions' font, under each rule.
constexpr const char* kWestRuleCaption =
    "A longitude without E or W counts as west (Options \xE2\x86\x92 Longitudes without E or W).";
constexpr const char* kSignedRuleCaption =
    "A longitude without E or W counts as east when positive (Options \xE2\x86\x92 Longitudes "
    "without E or W).";

// Indices into kLabels of the labels that name a control.
constexpr std::size_t kInputFileLabel = 12;
// Counted from zero, so "Input File" is row 12 and "Output File" row 13. A row inserted above them
// in kLabels shifts both numbers, and the path boxes would then take their accessible names from
// the wrong labels.
constexpr std::size_t kOutputFileLabel = 13;

// The frame of the two option buttons, in twips: it spans both buttons.
constexpr int kModeBoxLeft = 240;
constexpr int kModeBoxTop = 5160;

// Passes the length explicitly because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Adopts a control that is a member of the form, not a heap object. A parent deletes the children
// it still has, so the parent must be declared before the child in the class: members die in
// reverse order, and the child then detaches itself first.
void Place(QWidget& control, QWidget& parent, const char* name, const QRect& rect,
           bool bold = false) {
    // Comes before setGeometry because setParent moves a widget to the parent's origin; in the
    // other order the position would be lost.
    control.setParent(&parent);
    control.setObjectName(QString::fromLatin1(name));
    control.setGeometry(rect);
    control.setFont(FormFont(bold));
}

}  // namespace

ConversionCommands SystemConversionCommands() {
    using Command = bool (*)(const std::string&, const std::string&, std::string_view,
                             const std::string&, Platform&);
    // The cast names one exact signature, which an overloaded function needs before a
    // std::function can take it.
    return ConversionCommands{ConvertPdbToText, static_cast<Command>(ConvertTextToPdb)};
}

OutputFolders SystemOutputFolders() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation returns an empty string when the platform has no such folder, so the home
    // folder stands in and the fallback for derived outputs has a path.
    if (documents.isEmpty()) documents = QDir::homePath();
    return OutputFolders{QDir::toNativeSeparators(documents).toStdString(),
                         [](const std::string& folder) {
                             // Asked afresh on each call, so a folder that has become read-only or
                             // has disappeared since start-up counts as not writable. The isDir
                             // test also turns down a plain file that happens to be writable.
                             const QFileInfo info(QString::fromStdString(folder));
                             return info.isDir() && info.isWritable();
                         }};
}

std::string DefaultInputPath() {
#ifdef _WIN32
    return std::string(kWindowsDefaultInputFile);
#else
    // The Windows folder does not exist here; the home folder is where a
    // file dialog opened on it is of use.
    return QDir::toNativeSeparators(QDir::homePath()).toStdString();
#endif
}

// The order of these calls matters. NameForAccessibility reads label texts set by BuildControls,
// ConnectKeys looks up a menu made by BuildMenu, and StartUp checks the menu actions, which are
// null until BuildMenu has run. StartUp comes after ConnectEvents, so the paths it puts into the
// boxes already pass through the handlers that write them to the store.
MainForm::MainForm(MainFormContext context, QWidget* parent)
    : QMainWindow(parent), context_(std::move(context)) {
    BuildControls();
    BuildMenu();
    SetFocusOrder();
    NameForAccessibility();
    ConnectKeys();
    ConnectEvents();
    StartUp();
}

// Defined here and not in the header because the header only declares DefaultEditorForm, and the
// unique_ptr needs the complete type to delete it.
MainForm::~MainForm() = default;

ConversionMode MainForm::Mode() const {
    // Reads the buttons and not mode_, so within a toggle it can already give the new mode while
    // mode_ still has the old one. ChangeMode relies on that difference to notice a change.
    return textToPdb_.isChecked() ? ConversionMode::TextToPdb : ConversionMode::PdbToText;
}

void MainForm::BuildControls() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Zentrip! Waypoint converter V1.2"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/zentrip-converter.png")));
    setFont(FormFont());
    client_.setObjectName(QStringLiteral("MainFormClient"));
    client_.setFixedSize(TwipRect(0, 0, 10050, 5925).size());
    setCentralWidget(&client_);
    // The controls sit at fixed twip positions, so the window keeps the size
    // of its client area and menu bar rather than grow into empty space.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const LabelPlace& layout = kLabels[i];
        QLabel& label = labels_[i];
        Place(label, client_, layout.name,
              TwipRect(layout.left, layout.top, layout.width, layout.height), layout.bold);
        // Plain text: "<WaypointName>" must show as typed, not as a tag.
        label.setTextFormat(Qt::PlainText);
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Gives the labels their first texts, which NameForAccessibility reads later in construction;
    // StartUp repeats the call once the stored delimiter is known.
    ShowInstructionsFor(Delimiter::Comma);
    Place(longitudeRule_, client_, "Label_Longitudes", TwipRect(1800, 2820, 7455, 255));
    longitudeRule_.setTextFormat(Qt::PlainText);
    longitudeRule_.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    longitudeRule_.setText(QString::fromUtf8(kWestRuleCaption));

    Place(inputFile_, client_, "TB_InputFile", TwipRect(240, 3480, 8775, 375));
    Place(browseInput_, client_, "CB_BrowseInput", TwipRect(9120, 3480, 735, 375));
    browseInput_.setText(QStringLiteral("Browse"));
    Place(outputFile_, client_, "TB_OutputFile", TwipRect(240, 4320, 8775, 375));
    Place(browseOutput_, client_, "CB_BrowseOutput", TwipRect(9120, 4320, 735, 375));
    browseOutput_.setText(QStringLiteral("Browse"));

    // The frame ends exactly where the second button does: 5775 - 5160 = 615 twips is 41 pixels,
    // and that button starts 240 twips (16 pixels) down and is 375 twips (25 pixels) high.
    Place(modeBox_, client_, "Frame_ConversionType",
          TwipRect(kModeBoxLeft, kModeBoxTop, 1335, 5775 - kModeBoxTop));
    // A child's position counts from its parent's corner, so the frame's origin is taken off the
    // form position. For the first button this leaves 0, 0; for the second, 5400 - 5160 = 240
    // twips down.
    Place(pdbToText_, modeBox_, "Option_PDBtoText",
          TwipRect(240 - kModeBoxLeft, 5160 - kModeBoxTop, 1335, 255));
    pdbToText_.setText(QStringLiteral("PDB to Text"));
    Place(textToPdb_, modeBox_, "Option_TextToPDB",
          TwipRect(240 - kModeBoxLeft, 5400 - kModeBoxTop, 1335, 375));
    textToPdb_.setText(QStringLiteral("Text to PDB"));
    modeGroup_.setExclusive(true);
    // The button ids are the enum values themselves, which lets the idToggled handler in
    // ConnectEvents cast an id straight back to a ConversionMode.
    modeGroup_.addButton(&pdbToText_, static_cast<int>(ConversionMode::PdbToText));
    modeGroup_.addButton(&textToPdb_, static_cast<int>(ConversionMode::TextToPdb));
    // Matches the initial value of mode_, and happens before ConnectEvents, so no handler runs and
    // nothing is stored.
    pdbToText_.setChecked(true);

    Place(convertNow_, client_, "CB_ConvertNow", TwipRect(2400, 5400, 1455, 375), true);
    convertNow_.setText(QStringLiteral("Convert now "));
    Place(exit_, client_, "CB_Exit", TwipRect(9120, 5400, 735, 375), true);
    exit_.setText(QStringLiteral("Exit"));

    // Enter presses the focused button, and Convert now everywhere else.
    for (QPushButton* button : {&browseInput_, &browseOutput_, &convertNow_, &exit_}) {
        button->setAutoDefault(true);
    }
    convertNow_.setDefault(true);
}

// The instructions speak of the delimiter chosen and show it in the format
// and the examples.
void MainForm::ShowInstructionsFor(Delimiter delimiter) {
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const LabelPlace& layout = kLabels[i];
        // Rows without a semicolon caption have a null pointer here and keep their normal caption
        // under both delimiters. With the semicolon chosen, Label9_0 shows "37,75" and "-122,68",
        // while Label10 changes its separators alone because its coordinates have no decimals.
        const bool semicolon = delimiter == Delimiter::Semicolon && layout.semicolonCaption;
        labels_[i].setText(QString::fromUtf8(semicolon ? layout.semicolonCaption : layout.caption));
    }
}

void MainForm::BuildMenu() {
    QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
    options->setObjectName(QStringLiteral("Menu_Options"));
    QAction* selectEditor = options->addAction(QStringLiteral("Select editor"));
    selectEditor->setObjectName(QStringLiteral("Menu_SelectEditor"));
    connect(selectEditor, &QAction::triggered, this, [this] { SelectEditor(); });

    QMenu* delimiter = options->addMenu(QStringLiteral("Delimiter"));
    delimiter->setObjectName(QStringLiteral("Menu_Delimiter"));
    comma_ = delimiter->addAction(QStringLiteral("Comma (,) and decimal point"));
    comma_->setObjectName(QStringLiteral("Menu_DelimiterComma"));
    semicolon_ = delimiter->addAction(QStringLiteral("Semicolon (;) and decimal comma"));
    semicolon_->setObjectName(QStringLiteral("Menu_DelimiterSemicolon"));
    delimiterGroup_.setExclusive(true);
    for (QAction* choice : {comma_, semicolon_}) {
        choice->setCheckable(true);
        delimiterGroup_.addAction(choice);
    }
    comma_->setChecked(true);
    // Connected to triggered, not toggled: triggered comes from the user's choice and not from
    // setChecked. StartUp can therefore check the stored entry without writing it back to the
    // settings.
    connect(comma_, &QAction::triggered, this, [this] { ChooseDelimiter(Delimiter::Comma); });
    connect(semicolon_, &QAction::triggered, this,
            [this] { ChooseDelimiter(Delimiter::Semicolon); });
    BuildLongitudesMenu(*options);
}

// Called at the end of BuildMenu with the Options menu, which places this submenu after Delimiter.
// It must have run before ShowLongitudeRule, which uses west_ and signed_.
void MainForm::BuildLongitudesMenu(QMenu& options) {
    QMenu* longitudes = options.addMenu(QStringLiteral("Longitudes without E or W"));
    longitudes->setObjectName(QStringLiteral("Menu_Longitudes"));
    west_ = longitudes->addAction(QStringLiteral("West (as this program has always read them)"));
    west_->setObjectName(QStringLiteral("Menu_LongitudesWest"));
    signed_ = longitudes->addAction(
        QStringLiteral("Signed: positive is east (as maps and GPS give them)"));
    signed_->setObjectName(QStringLiteral("Menu_LongitudesSigned"));
    longitudesGroup_.setExclusive(true);
    for (QAction* choice : {west_, signed_}) {
        choice->setCheckable(true);
        longitudesGroup_.addAction(choice);
    }
    west_->setChecked(true);
    connect(west_, &QAction::triggered, this, [this] { ChooseLongitudes(LongitudeRule::West); });
    connect(signed_, &QAction::triggered, this,
            [this] { ChooseLongitudes(LongitudeRule::Signed); });
}

void MainForm::SetFocusOrder() {
    const std::array<QWidget*, 8> order = {&inputFile_,    &browseInput_, &outputFile_,
                                           &browseOutput_, &convertNow_,  &textToPdb_,
                                           &pdbToText_,    &exit_};
    // Links neighbours pairwise, so eight controls take seven calls; the bound i + 1 keeps order[i
    // + 1] inside the array. Each link builds on the one before, so the calls must run from first
    // to last.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    // The option group is one tab stop, at the selected option; the arrow keys
    // move within it.
    KeepTabStopAtSelectedOption();
    // One switch of mode emits this twice, for the button going off and for the one going on. That
    // does no harm, since the slot sets both policies again from the buttons' present state.
    connect(&modeGroup_, &QButtonGroup::buttonToggled, this,
            [this] { KeepTabStopAtSelectedOption(); });
}

void MainForm::KeepTabStopAtSelectedOption() {
    for (QRadioButton* option : {&pdbToText_, &textToPdb_}) {
        // ClickFocus takes the unselected option out of the Tab chain but still lets a click focus
        // it; StrongFocus accepts both.
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// Names for a screen reader where the screen shows none or an ambiguous one;
// no caption changes.
void MainForm::NameForAccessibility() {
    // Both path labels have no semicolon caption, so the names copied here stay right when the
    // delimiter changes.
    labels_[kInputFileLabel].setBuddy(&inputFile_);
    inputFile_.setAccessibleName(labels_[kInputFileLabel].text());
    labels_[kOutputFileLabel].setBuddy(&outputFile_);
    outputFile_.setAccessibleName(labels_[kOutputFileLabel].text());
    browseInput_.setAccessibleName(QStringLiteral("Browse for the input file"));
    browseOutput_.setAccessibleName(QStringLiteral("Browse for the output file"));
    modeBox_.setAccessibleName(QStringLiteral("Conversion type"));
}

// F10 and Alt+O open Options (Alt alone reaches the menu bar through Qt's
// styles); Ctrl+Q closes the window as its close box does.
void MainForm::ConnectKeys() {
    // Found by object name, so BuildMenu must have run and the name must stay the same in both
    // places. The pointer is captured once and not tested, and a missed lookup would be a null
    // dereference when the key is pressed.
    auto* options = findChild<QMenu*>(QStringLiteral("Menu_Options"));
    const auto openOptions = [this, options] { menuBar()->setActiveAction(options->menuAction()); };
    menuBarKey_.setKey(QKeySequence(Qt::Key_F10));
    connect(&menuBarKey_, &QShortcut::activated, this, openOptions);
    optionsKey_.setKey(QKeySequence(Qt::ALT | Qt::Key_O));
    connect(&optionsKey_, &QShortcut::activated, this, openOptions);
    quitKey_.setKey(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(&quitKey_, &QShortcut::activated, this, [this] { close(); });
}

void MainForm::ConnectEvents() {
    // A switch reports both buttons, the old one with checked false and the new one with true.
    // Passing on just the checked one makes ChangeMode run once for each switch.
    connect(&modeGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) ChangeMode(static_cast<ConversionMode>(id));
    });
    // textChanged also fires for setText, unlike textEdited. Paths set by StartUp, ChangeMode,
    // TakeInput and BrowseOutput therefore reach the store in the same way as typed ones, provided
    // the text really differs.
    connect(&inputFile_, &QLineEdit::textChanged, this,
            [this](const QString& text) { WriteMainFormKey(kInputFileKey, text); });
    connect(&outputFile_, &QLineEdit::textChanged, this,
            [this](const QString& text) { WriteMainFormKey(kOutputFileKey, text); });
    connect(&browseInput_, &QPushButton::clicked, this, [this] { BrowseInput(); });
    connect(&browseOutput_, &QPushButton::clicked, this, [this] { BrowseOutput(); });
    connect(&convertNow_, &QPushButton::clicked, this, [this] { ConvertNow(); });
    connect(&exit_, &QPushButton::clicked, this, [this] { Exit(); });
}

// Loads the stored state into the controls and the program-wide variables. An unknown or missing
// value falls back to a default, so start-up goes on with a damaged settings entry.
void MainForm::StartUp() {
    SettingsStore& settings = context_.settings;
    // Any stored text other than "False" selects PDB to text, the default.
    mode_ = settings.Read(kMainFormSection, kOptionPdbToTextKey, kTrueText) == kFalseText
                ? ConversionMode::TextToPdb
                : ConversionMode::PdbToText;
    // Selecting the stored mode is no mode change: mode_ already holds it.
    (mode_ == ConversionMode::TextToPdb ? textToPdb_ : pdbToText_).setChecked(true);
    // On a first start the default path is also written to the store at once, because this setText
    // changes an empty box and the handler is already connected.
    inputFile_.setText(
        FromUtf8(settings.Read(kMainFormSection, kInputFileKey, DefaultInputPath())));
    outputFile_.setText(FromUtf8(settings.Read(kMainFormSection, kOutputFileKey, "")));
    G_DefaultEditor = settings.Read(kMainFormSection, kDefaultEditorKey, kDefaultEditor);
    // Any stored text other than "Semicolon" means the comma, the default.
    G_Delimiter = settings.Read(kMainFormSection, kDelimiterKey, kCommaText) == kSemicolonText
                      ? Delimiter::Semicolon
                      : Delimiter::Comma;
    (G_Delimiter == Delimiter::Semicolon ? semicolon_ : comma_)->setChecked(true);
    // Needed because setChecked above does not run ChooseDelimiter, so the labels would otherwise
    // still show the comma texts.
    ShowInstructionsFor(G_Delimiter);
    // Any stored text other than "Signed" means West, the default.
    ShowLongitudeRule(settings.Read(kMainFormSection, kLongitudesKey, kWestText) == kSignedText
                          ? LongitudeRule::Signed
                          : LongitudeRule::West);
}

void MainForm::ChangeMode(ConversionMode clicked) {
    // Stops the swap when the new mode was set by the program: StartUp and OpenFile assign mode_
    // before they check the button, so their toggle arrives here with both values equal.
    if (clicked == mode_) return;
    mode_ = clicked;
    // Each box writes its own key as it changes, so the store follows the swap.
    const QString oldInput = inputFile_.text();
    // The old input was copied first, since this line overwrites it. With trip.pdb as input and
    // trip.csv as output, a click on Text to PDB leaves trip.csv as input and trip.pdb as output,
    // ready for the way back.
    inputFile_.setText(outputFile_.text());
    outputFile_.setText(oldInput);
    WriteModeKeys(clicked);
}

void MainForm::WriteModeKeys(ConversionMode selected) {
    // Keeps the two stored keys opposite to each other. PDB to text writes Option_PDBtoText as
    // true and Option_TextToPDB as false, the other mode the reverse; StartUp reads the first key
    // alone.
    const bool toText = selected == ConversionMode::PdbToText;
    SettingsStore& settings = context_.settings;
    settings.Write(kMainFormSection, toText ? kOptionPdbToTextKey : kOptionTextToPdbKey, kTrueText);
    settings.Write(kMainFormSection, toText ? kOptionTextToPdbKey : kOptionPdbToTextKey,
                   kFalseText);
}

void MainForm::OpenFile(const std::string& path) {
    const ConversionMode mode =
        HasPdbSuffix(path) ? ConversionMode::PdbToText : ConversionMode::TextToPdb;
    // Selected, not clicked: the file replaces the input, so no swap.
    mode_ = mode;
    (mode == ConversionMode::TextToPdb ? textToPdb_ : pdbToText_).setChecked(true);
    // ChangeMode returned early, if it was called at all, so the mode keys have to be written
    // here.
    WriteModeKeys(mode);
    // Comes after the button is checked, because DerivedOutputPath asks Mode() which extension to
    // use.
    TakeInput(path);
}

// Sets the input box to a newly chosen file and derives the output from it,
// unless the same file was chosen again.
void MainForm::TakeInput(const std::string& chosen) {
    // Read before the box is overwritten. Choosing the same file again leaves the output box
    // alone, so a path the user typed there is kept.
    const std::string oldInput = inputFile_.text().toStdString();
    inputFile_.setText(FromUtf8(chosen));
    if (chosen == oldInput) return;
    outputFile_.setText(FromUtf8(DerivedOutputPath(chosen)));
}

void MainForm::BrowseInput() {
    const bool toText = Mode() == ConversionMode::PdbToText;
    const std::string_view filter = toText ? kPdbInputFilter : kTextInputFilter;

    const std::optional<std::string> chosen =
        context_.dialogs.ChooseFile({std::string(filter), inputFile_.text().toStdString(), "", ""});
    // Before the Cancel test, so the focus goes to the path box whether or not a file was chosen.
    inputFile_.setFocus(Qt::OtherFocusReason);
    if (!chosen) return;  // Cancel keeps both boxes as they are.
    TakeInput(*chosen);
}

void MainForm::BrowseOutput() {
    const bool toText = Mode() == ConversionMode::PdbToText;
    const std::string_view filter = toText ? kTextOutputFilter : kPdbOutputFilter;
    const std::string output = outputFile_.text().toStdString();
    FileLookup& files = context_.platform.files;

    std::string preset;
    // The name offered in the dialog is that of the file already at the output path. Without one
    // it is made from the input's name: for trip.pdb in PDB to text mode, "trip." and "csv" give
    // trip.csv. The folder is passed separately, from the output path as it stands.
    if (const auto existing = files.NameOfFileAt(output)) {
        preset = *existing;
    } else {
        preset = CutAfterFirstFullStop(
                     files.NameOfFileAt(inputFile_.text().toStdString()).value_or("")) +
                 (toText ? "csv" : "pdb");
    }

    const std::optional<std::string> chosen =
        context_.dialogs.ChooseFile({std::string(filter), FolderPrefixOfPath(output), preset, ""});
    outputFile_.setFocus(Qt::OtherFocusReason);
    if (!chosen) return;  // Cancel keeps the output box as it is.
    outputFile_.setText(FromUtf8(*chosen));
    // textChanged stays silent when the chosen path equals the one already in the box; this call
    // writes the key in that case too.
    WriteMainFormKey(kOutputFileKey, outputFile_.text());
}

void MainForm::ConvertNow() {
    // Takes the paths as they stand in the boxes at this moment, typed or chosen. The delimiter
    // and the longitude rule are not among the arguments, since they are held in program-wide
    // variables.
    const std::string input = inputFile_.text().toStdString();
    const std::string output = outputFile_.text().toStdString();
    if (Mode() == ConversionMode::TextToPdb) {
        context_.commands.textToPdb(input, output, G_CreatorId, G_DefaultEditor, context_.platform);
    } else {
        context_.commands.pdbToText(input, output, G_CreatorId, G_DefaultEditor, context_.platform);
    }
}

void MainForm::Exit() {
    // Has to come before endProgram, which ends the program at once and leaves no later chance to
    // store the editor.
    context_.settings.Write(kMainFormSection, kDefaultEditorKey, G_DefaultEditor);
    context_.endProgram();
}

void MainForm::SelectEditor() {
    // Created on first use and kept for later openings. The form is its parent, but editorForm_
    // owns it: as a member it is destroyed before the QMainWindow base deletes remaining children,
    // so the dialog is deleted once.
    if (!editorForm_) {
        editorForm_ = std::make_unique<DefaultEditorForm>(
            DefaultEditorContext{G_DefaultEditor, context_.platform.boxes, context_.dialogs,
                                 context_.settings},
            this);
    }
    editorForm_->exec();
}

// Runs for a menu choice. The variable, the instructions and the stored key must change together;
// StartUp does the first two itself and leaves out the write.
void MainForm::ChooseDelimiter(Delimiter delimiter) {
    G_Delimiter = delimiter;
    ShowInstructionsFor(delimiter);
    context_.settings.Write(kMainFormSection, kDelimiterKey,
                            delimiter == Delimiter::Semicolon ? kSemicolonText : kCommaText);
}

void MainForm::ChooseLongitudes(LongitudeRule rule) {
    // The display and the write are separate steps so that StartUp can apply the stored rule
    // through ShowLongitudeRule without storing it again.
    ShowLongitudeRule(rule);
    context_.settings.Write(kMainFormSection, kLongitudesKey,
                            rule == LongitudeRule::Signed ? kSignedText : kWestText);
}

// Makes `rule` the one in force: the menu's check, the line that states it,
// and G_Longitudes, which the next conversion reads.
void MainForm::ShowLongitudeRule(LongitudeRule rule) {
    G_Longitudes = rule;
    const bool signedRule = rule == LongitudeRule::Signed;
    (signedRule ? signed_ : west_)->setChecked(true);
    longitudeRule_.setText(QString::fromUtf8(signedRule ? kSignedRuleCaption : kWestRuleCaption));
}

void MainForm::keyPressEvent(QKeyEvent* event) {
    // Gets the Return or Enter that no child control has taken. Buttons with autoDefault press
    // themselves; for the rest this is needed because a default button is served by QDialog, and
    // this window is a QMainWindow.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        convertNow_.click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainForm::WriteMainFormKey(std::string_view key, const QString& value) {
    // toStdString yields UTF-8, the encoding that FromUtf8 expects when StartUp reads the value
    // back.
    context_.settings.Write(kMainFormSection, key, value.toStdString());
}

// The input's name up to its first full stop and the extension of the mode, in
// the input's folder when the user may write there, else in the documents folder.
std::string MainForm::DerivedOutputPath(const std::string& input) const {
    // Follows the mode shown by the buttons, not the input's own suffix, so the mode must be
    // settled before a path is derived.
    const std::string_view extension = Mode() == ConversionMode::PdbToText ? "csv" : "pdb";
    const std::string name =
        CutAfterFirstFullStop(context_.platform.files.NameOfFileAt(input).value_or("")) +
        std::string(extension);
    const OutputFolders& folders = context_.folders;
    // Empty when the input has no folder part; the output then goes to the documents folder, and
    // isWritable is not asked about an empty path. With a writable folder, trip.v2.pdb becomes
    // trip.csv beside the input in PDB to text mode.
    const std::string inputFolder = FolderPrefixOfPath(input);
    const bool besideInput = !inputFolder.empty() && folders.isWritable(inputFolder);
    return PathInFolder(besideInput ? inputFolder : folders.documents, name);
}

}  // namespace zentrip
