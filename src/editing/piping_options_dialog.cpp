/*
 * Describes the controls of the piping take-off options dialog as data, so settings can be read
 * and changed by control name: one table holds radio buttons and check boxes, another index
 * choices with their counts, while captions and per-class or per-group rates are named by pattern.
 * ParsePipingOption turns a key and value into a function that applies the change to a
 * TakeoffSettings, and ParsePipingCopy turns a copy request into a function on PipingOptionsLogic,
 * so input is checked before anything changes. PipingOptionsLogic holds the open section's
 * settings while the dialog is open; Close saves them as the default and then aggregates the open
 * section.
 */
#include "editing/piping_options_dialog.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <type_traits>

#include "common/text.h"
#include "core/session.h"
#include "core/work_files.h"
#include "editing/edit_frame.h"
#include "takeoff/takeoff_run.h"

namespace quorvel {

namespace {

constexpr const char* kPromptTitle = "数量調書→積算編集";
constexpr const char* kNoSheet = "明細シートを開いてから実行してください。";

// One radio button or check box: whether it is on, and what switching it does.
struct Switch {
    // The dialog control name that keys every lookup.
    const char* control;
    // Marks a button of a group, which can be selected but not switched off.
    bool radio;
    std::function<bool(const TakeoffSettings&)> on;
    std::function<void(TakeoffSettings&, bool)> set;
};

// Binds a bool member: on reads it and set stores the new state, so switching a box off clears the
// member.
template <auto Member>
Switch Check(const char* control) {
    return {control, false, [](const TakeoffSettings& s) { return s.*Member; },
            [](TakeoffSettings& s, bool on) { s.*Member = on; }};
}

// A radio button of a group held by one value reached through `field`.
template <typename Field, typename Value>
Switch Radio(const char* control, Field field, Value value) {
    // A radio is on when its group's value equals its own; setting it off does nothing, e.g.
    // turning sort_opt2 off leaves sort as ClassFirst.
    return {control, true, [=](const TakeoffSettings& s) { return field(s) == value; },
            [=](TakeoffSettings& s, bool on) {
                if (on) field(s) = value;
            }};
}

// Turns a member pointer into an accessor returning a reference, usable on const and non-const
// settings, so one accessor serves both Radio's reader and writer.
template <auto Member>
auto Of() {
    return [](auto& s) -> auto& {
        return s.*Member;
    };
}

const std::vector<Switch>& Switches() {
    // Built once on first use and shared by every lookup afterwards.
    static const std::vector<Switch> switches = [] {
        using S = TakeoffSettings;
        std::vector<Switch> out{
            Radio("sort_opt1", Of<&S::sort>(), SortOrder::NoSystems),
            Radio("sort_opt2", Of<&S::sort>(), SortOrder::ClassFirst),
            Radio("sort_opt3", Of<&S::sort>(), SortOrder::SystemFirst),
            Radio("data_opt_1", Of<&S::detail>(), DetailPlacement::NotAdded),
            Radio("data_opt_2", Of<&S::detail>(), DetailPlacement::BeforeSize),
            Radio("data_opt_3", Of<&S::detail>(), DetailPlacement::AfterSize),
            Radio("calc_opt_5", Of<&S::pipeGrouping>(), PipeGrouping::Separate),
            Radio("calc_opt_1", Of<&S::pipeGrouping>(), PipeGrouping::BySystem),
            Radio("calc_opt_3", Of<&S::pipeGrouping>(), PipeGrouping::ByClass),
            Radio("calc_opt_2", Of<&S::pipeGrouping>(), PipeGrouping::All),
            Radio("calc_opt_6", Of<&S::fittingsGrouping>(), FittingsGrouping::Separate),
            Radio("calc_opt_7", Of<&S::fittingsGrouping>(), FittingsGrouping::BySystem),
            Radio("calc_opt_8", Of<&S::fittingsGrouping>(), FittingsGrouping::ByClass),
            Radio("calc_opt_9", Of<&S::fittingsGrouping>(), FittingsGrouping::All),
            Radio("fz_opt1", Of<&S::fixtureGrouping>(), FixtureGrouping::Separate),
            Radio("fz_opt2", Of<&S::fixtureGrouping>(), FixtureGrouping::All),
            Radio("fz_opt3", Of<&S::fixtureGrouping>(), FixtureGrouping::BySystem),
            Radio("fz_opt4", Of<&S::fixtureGrouping>(), FixtureGrouping::ByGroup),
            Radio("fz_opt5", Of<&S::fixtureGrouping>(), FixtureGrouping::BySystemInTwo),
            Radio("fz_opt6", Of<&S::fixtureGrouping>(), FixtureGrouping::ByGroupInTwo),
            Check<&S::systemHeadings>("CheckBox1"),
            Check<&S::systemNameOnMaterial>("CheckBox2"),
            Check<&S::systemNameOnPipeLabour>("CheckBox3"),
            Check<&S::classNameOnPipeLabour>("CheckBox4"),
            Check<&S::breakdownReference>("CheckBox5"),
            Check<&S::noPipeLabour>("calc_opt_4"),
            Check<&S::noFittings>("calc_opt_10"),
            Check<&S::noJoining>("calc_opt_11"),
            Check<&S::noSupports>("calc_opt_12"),
            Check<&S::noChipping>("calc_opt_13"),
            Check<&S::noPipeOther>("calc_opt_14"),
            Check<&S::noExtraPrice1>("calc_opt_20"),
            Check<&S::noExtraPrice2>("calc_opt_21"),
            Check<&S::noInstallationShare>("calc_opt_22"),
            Check<&S::noFixtureOther>("calc_opt_23"),
            Check<&S::noInstallation>("fz_opt7"),
            Check<&S::systemNameOnFixture>("f_sub_opt2"),
            Check<&S::groupNameOnInstallation>("f_sub_opt3"),
            Check<&S::systemNameOnInstallation>("f_sub_opt4"),
        };
        // 集計途中 (A) and 歩掛計算途中 (B): the decimals kept and the cut.
        const auto tally = [](S& s) -> TallyRounding& { return s.tally; };
        // tally and labour pick the rounding block each side of the loop fills: side 0 the tally,
        // side 1 the labour tally.
        const auto labour = [](S& s) -> TallyRounding& { return s.labourTally; };
        const std::array<const char*, 8> effective{
            "Many_Effective_1", "Many_Effective_2", "Many_Effective_3", "Many_Effective_4",
            "Many_Effective_5", "Many_Effective_6", "Many_Effective_7", "Many_Effective_8"};
        const std::array<const char*, 6> process{"Many_Process_1", "Many_Process_2",
                                                 "Many_Process_3", "Many_Process_4",
                                                 "Many_Process_5", "Many_Process_6"};
        // This order fixes which button is which: the first is HalfUp, the second Up, the third
        // Down.
        const std::array<CutMode, 3> cuts{CutMode::HalfUp, CutMode::Up, CutMode::Down};
        // Each side adds four decimals radios and three cut radios, e.g. side 1, d 2 gives
        // Many_Effective_7 setting labourTally.decimals to 2, and side 1, c 0 gives Many_Process_4
        // with HalfUp.
        for (int side = 0; side < 2; ++side) {
            const auto rounding = side == 0 ? std::function<TallyRounding&(S&)>(tally)
                                            : std::function<TallyRounding&(S&)>(labour);
            for (int d = 0; d < 4; ++d) {
                // Radio calls the accessor with const and non-const settings; const_cast lets one
                // std::function reach the member for both, and the reader only compares.
                const auto decimals = [rounding](auto& s) -> auto& {
                    return rounding(const_cast<S&>(s)).decimals;
                };
                // The button's value d is the number of decimals, 0 to 3.
                out.push_back(Radio(effective[side * 4 + d], decimals, d));
            }
            for (int c = 0; c < 3; ++c) {
                const auto cut = [rounding](auto& s) -> auto& {
                    return rounding(const_cast<S&>(s)).cut;
                };
                out.push_back(Radio(process[side * 3 + c], cut, cuts[c]));
            }
        }
        const std::array<const char*, 3> fitem{"Fitem_Process_1", "Fitem_Process_2",
                                               "Fitem_Process_3"};
        const std::array<const char*, 3> ftanka{"FTANKA_Process_1", "FTANKA_Process_2",
                                                "FTANKA_Process_3"};
        // Each cut adds one radio for shareCut and one for shareAmountCut, in the same HalfUp, Up,
        // Down order.
        for (int c = 0; c < 3; ++c) {
            out.push_back(Radio(fitem[c], Of<&S::shareCut>(), cuts[c]));
            out.push_back(Radio(ftanka[c], Of<&S::shareAmountCut>(), cuts[c]));
        }
        return out;
    }();
    return switches;
}

// The control of a table by its name; null, or with `named` a refusal, when there is none.
template <typename Control>
const Control* Find(const std::vector<Control>& all, std::string_view control, bool named) {
    // A linear scan where the first entry with the name wins.
    for (const Control& c : all) {
        if (c.control == control) return &c;
    }
    // With named, an unknown control is refused by exception, so the Named wrappers below never
    // dereference null.
    if (named) throw std::invalid_argument("その項目はありません: " + std::string(control));
    return nullptr;
}

const Switch* FindSwitch(std::string_view control) {
    return Find(Switches(), control, false);
}
const Switch& SwitchNamed(std::string_view control) {
    return *Find(Switches(), control, true);
}

// The index choices with their counts.
struct Choice {
    const char* control;
    int count;
    std::function<int(const TakeoffSettings&)> get;
    std::function<void(TakeoffSettings&, int)> set;
};

// The index maps to the enumerator of that value by static_cast and get returns the enumerator's
// value; count bounds the indices SetChoice and ParsePipingOption accept.
template <auto Member>
Choice EnumChoice(const char* control, int count) {
    using E = std::remove_cvref_t<decltype(std::declval<TakeoffSettings>().*Member)>;
    return {control, count, [](const TakeoffSettings& s) { return static_cast<int>(s.*Member); },
            [](TakeoffSettings& s, int i) { s.*Member = static_cast<E>(i); }};
}

const std::vector<Choice>& Choices() {
    using S = TakeoffSettings;
    // Counts of 3 for the composite and subtotal choices and 10 for the two share levels, so
    // FITEM_Effective_1 accepts 0 through 9.
    static const std::vector<Choice> choices{
        EnumChoice<&S::pipeComposite>("fukugo_check", 3),
        EnumChoice<&S::fixtureComposite>("kfukugo_check", 3),
        EnumChoice<&S::materialSubtotal>("kanzai_opt1", 3),
        EnumChoice<&S::shareLevel>("FITEM_Effective_1", 10),
        EnumChoice<&S::shareAmountLevel>("FTANKA_Effective_1", 10),
    };
    return choices;
}

const Choice* FindChoice(std::string_view control) {
    return Find(Choices(), control, false);
}
const Choice& ChoiceNamed(std::string_view control) {
    return *Find(Choices(), control, true);
}

// Numbers 0 to 6 and 20 to 23 name the captions; any other throws out_of_range. Templated so the
// const and non-const GeneratedCaption share one switch.
template <typename Settings>
auto& CaptionIn(Settings& s, int number) {
    switch (number) {
        case 0:
            return s.subtotal;
        case 1:
            return s.pipeLabour;
        case 2:
            return s.fittings;
        case 3:
            return s.supports;
        case 4:
            return s.joining;
        case 5:
            return s.chipping;
        case 6:
            return s.pipeOther;
        case 20:
            return s.extraPrice1;
        case 21:
            return s.extraPrice2;
        case 22:
            return s.installation;
        case 23:
            return s.fixtureOther;
        default:
            throw std::out_of_range("no such caption");
    }
}

// What a typed caption becomes: its ';' cannot split the fields it is written into.
std::string CaptionText(std::string_view typed) {
    return FieldSafeText(Trim(typed));
}

// "NAME.A.B": the name and the two numbers, each number within its range.
struct Addressed {
    std::string name;
    int first = 0, system = 0;
};
// Without two dots the key is not addressed and nullopt is returned; with them both numbers must
// parse and lie in range or the key is refused. E.g. with firstCount 5, "x.2.3" gives first 2 and
// system 3, while "x.6.1" and "x.0.1" throw; system runs from 1 to kSystems.
std::optional<Addressed> Address(std::string_view key, int firstCount) {
    const std::size_t dot1 = key.find('.');
    if (dot1 == std::string_view::npos) return std::nullopt;
    const std::size_t dot2 = key.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos) return std::nullopt;
    // The name is the text before the first dot.
    Addressed a{std::string(key.substr(0, dot1))};
    if (!ParseInteger(key.substr(dot1 + 1, dot2 - dot1 - 1), a.first) ||
        !ParseInteger(key.substr(dot2 + 1), a.system) || a.first < 1 || a.first > firstCount ||
        a.system < 1 || a.system > kSystems) {
        throw std::invalid_argument("番号が正しくありません: " + std::string(key));
    }
    return a;
}

// Position of the name in a control-name table, -1 when absent; callers use the position as the
// PipeRate or FixtureValue value.
int IndexIn(std::string_view name, const auto& controls) {
    const auto at = std::find(controls.begin(), controls.end(), name);
    return at == controls.end() ? -1 : static_cast<int>(at - controls.begin());
}

// Parses typed money text; text that does not parse is refused with the key in the message.
Money Amount(std::string_view text, std::string_view key) {
    const auto value = ParseTypedNumber(text, NumberKind::Money);
    if (!value) throw std::invalid_argument(std::string(key) + " は数値です: " + std::string(text));
    return *value;
}

}  // namespace

Money& RateOf(PipeRates& r, PipeRate rate) {
    // The listed order maps each PipeRate value to its member, e.g. 3 is costLabourPrice; at()
    // throws for a value past the array.
    static constexpr std::array<Money PipeRates::*, kPipeRates> members{
        &PipeRates::costSurcharge,      &PipeRates::costFittings,
        &PipeRates::costSupports,       &PipeRates::costLabourPrice,
        &PipeRates::submittedSurcharge, &PipeRates::submittedFittings,
        &PipeRates::submittedSupports,  &PipeRates::submittedLabourPrice};
    return r.*members.at(static_cast<std::size_t>(rate));
}

Money RateOf(const PipeRates& r, PipeRate rate) {
    // Reuses the writer through const_cast but returns the amount by value, so nothing is written.
    return RateOf(const_cast<PipeRates&>(r), rate);
}

LineCaption& GeneratedCaption(TakeoffSettings& settings, int number) {
    return CaptionIn(settings, number);
}
const LineCaption& GeneratedCaption(const TakeoffSettings& settings, int number) {
    return CaptionIn(settings, number);
}

// Caption 0 has its own control names; the others are hn or hc followed by the number, e.g. 22
// with unit gives hc22.
std::string CaptionControl(int number, bool unit) {
    if (number == 0) return unit ? "kanzai_opt3" : "kanzai_opt2";
    return (unit ? "hc" : "hn") + std::to_string(number);
}

bool IsSwitch(std::string_view control) {
    return FindSwitch(control) != nullptr;
}
// IsRadio, SwitchOn and SetSwitch throw invalid_argument for an unknown control; IsSwitch checks
// without throwing.
bool IsRadio(std::string_view control) {
    return SwitchNamed(control).radio;
}
bool SwitchOn(const TakeoffSettings& settings, std::string_view control) {
    return SwitchNamed(control).on(settings);
}
void SetSwitch(TakeoffSettings& settings, std::string_view control, bool on) {
    SwitchNamed(control).set(settings, on);
}

// An unknown control reports a count of 0 instead of throwing.
int ChoiceCount(std::string_view control) {
    const Choice* choice = FindChoice(control);
    return choice ? choice->count : 0;
}
int ChoiceOf(const TakeoffSettings& settings, std::string_view control) {
    return ChoiceNamed(control).get(settings);
}
void SetChoice(TakeoffSettings& settings, std::string_view control, int index) {
    const Choice& choice = ChoiceNamed(control);
    // The index is checked against the count before the enum is set, e.g. 3 is refused for a count
    // of 3.
    if (index < 0 || index >= choice.count)
        throw std::invalid_argument(std::string(control) + " は 0 から " +
                                    std::to_string(choice.count - 1) + " です");
    choice.set(settings, index);
}

// Nine flags for the controls mirroring the section's digits: 0 to 2 for quantityDecimals of 10,
// 100 or 1000, 3 to 5 for amountCut and 6 to 8 for labourCut, offset by the CutMode's value. E.g.
// quantityDecimals 100, amountCut value 1 and labourCut value 2 set flags 1, 4 and 8; other
// decimals set none of the first three.
std::array<bool, 9> DigitMirror(const SectionDigits& digits) {
    std::array<bool, 9> on{};
    const int decimals = digits.quantityDecimals;
    on[0] = decimals == 10;
    on[1] = decimals == 100;
    on[2] = decimals == 1000;
    const auto cut = [&](int first, CutMode mode) { on[first + static_cast<int>(mode)] = true; };
    cut(3, digits.amountCut);
    cut(6, digits.labourCut);
    return on;
}

// ---------------------------------------------------------------------------------------------

PipingOptionsLogic::PipingOptionsLogic(Session& session)
    : session_(session), section_(std::max(session.document().openSection, 1)) {
    // The section is at least 1, so with no open section the first section's file is read; without
    // that file rows_ stays empty.
    const auto file = session.workspace().files().takeoff(section_);
    if (std::filesystem::exists(file)) rows_ = static_cast<int>(ReadTakeoffFile(file).size());
    settings_ = OpenSectionTakeoffSettings(session);
}

std::array<std::string, 2> PipingOptionsLogic::statusTexts() const {
    // The second text is empty while the row count is unknown.
    return {"内訳番号=" + std::to_string(section_),
            rows_ ? "拾出DATA=" + std::to_string(*rows_) : std::string()};
}

std::string PipingOptionsLogic::classTitle(int pipeClass) const {
    // Numbers are 1-based and at() throws outside the names; an empty name falls back to a
    // numbered title, e.g. class 3 shows 管種3.
    const std::string& name = settings_.classNames.at(pipeClass - 1);
    return name.empty() ? "管種" + std::to_string(pipeClass) : name;
}
std::string PipingOptionsLogic::groupTitle(int group) const {
    const std::string& name = settings_.groupNames.at(group - 1);
    return name.empty() ? "グループ" + std::to_string(group) : name;
}
std::string PipingOptionsLogic::systemTitle(int system) const {
    const std::string& name = settings_.systemNames.at(system - 1);
    return name.empty() ? "系統" + std::to_string(system) : name;
}

void PipingOptionsLogic::CopyPipeBox(int pipeClass, int system) {
    // The source box is copied before the fill, so every box, the source included, gets the same
    // rates.
    const PipeRates from = settings_.pipe(pipeClass, system);
    settings_.pipes.fill(from);
}

void PipingOptionsLogic::CopyPipeRate(int pipeClass, int system, PipeRate rate) {
    // Only the chosen rate changes in each box; the others keep their values.
    const Money from = RateOf(settings_.pipe(pipeClass, system), rate);
    for (PipeRates& rates : settings_.pipes)
        RateOf(rates, rate) = from;
}

void PipingOptionsLogic::CopyFixtureBox(int group, int system) {
    const FixtureRates from = settings_.fixture(group, system);
    settings_.fixtures.fill(from);
}

void PipingOptionsLogic::CopyFixtureValue(int group, int system, FixtureValue value) {
    const FixtureRates from = settings_.fixture(group, system);
    // Only the chosen value is copied into every group and system; the rest of each box stays.
    for (FixtureRates& to : settings_.fixtures) {
        switch (value) {
            case FixtureValue::Name:
                to.name = from.name;
                break;
            case FixtureValue::Unit:
                to.unit = from.unit;
                break;
            case FixtureValue::CostLabourPrice:
                to.costLabourPrice = from.costLabourPrice;
                break;
            case FixtureValue::SubmittedLabourPrice:
                to.submittedLabourPrice = from.submittedLabourPrice;
                break;
        }
    }
}

void PipingOptionsLogic::RenameCaption(int number, bool unit) {
    LineCaption& caption = GeneratedCaption(settings_, number);
    std::string& text = unit ? caption.unit : caption.name;
    // The prompt starts with the current text; cancelling keeps it, and typed text is trimmed and
    // made field-safe before it is stored.
    auto typed = session_.user().prompt({kPromptTitle, unit ? "単位設定" : "名称設定", text});
    if (!typed) return;
    text = CaptionText(*typed);
}

bool PipingOptionsLogic::Close() {
    // A second Close does nothing, so the defaults are written once per open dialog.
    if (!open_) return false;
    open_ = false;
    // FormClose: what was used last becomes the default for sections without settings.
    const auto defaults = SettingsDefaultsPath(session_.folders().work);
    // The defaults' folder is created first so the write finds it.
    std::filesystem::create_directories(defaults.parent_path());
    WriteSettingsFile(defaults, settings_);
    // The defaults are written even outside line mode; only the aggregation needs it, and its
    // result is Close's result.
    if (!session_.lineMode()) return false;
    return AggregateOpenSection(session_, settings_);
}

std::optional<PipingOptionsLogic> OpenPipingOptions(Session& session) {
    // The dialog opens only on a detail sheet in line mode; otherwise the refusal is shown and
    // nothing is built.
    if (!session.lineMode()) {
        Refuse(session, kNoSheet);
        return std::nullopt;
    }
    return PipingOptionsLogic(session);
}

// ---------------------------------------------------------------------------------------------

PipingOptionEdit ParsePipingOption(std::string_view key, std::string_view value) {
    const std::string name(key);
    // Switches are tried first, then choices, captions, pipe rates and fixture values; the first
    // table that knows the key handles it.
    if (const Switch* s = FindSwitch(key)) {
        if (value != "1" && value != "0") throw std::invalid_argument(name + " は 1 か 0 です");
        const bool on = value == "1";
        // A radio can only be selected, so "0" for a radio is refused.
        if (s->radio && !on) throw std::invalid_argument(name + " は選ぶだけです (1)");
        return [set = s->set, on](TakeoffSettings& settings) { set(settings, on); };
    }
    if (const Choice* c = FindChoice(key)) {
        int index = 0;
        // E.g. kanzai_opt1 with "3" is refused, its count being 3.
        if (!ParseInteger(value, index) || index < 0 || index >= c->count)
            throw std::invalid_argument(name + " は 0 から " + std::to_string(c->count - 1) +
                                        " です");
        return [set = c->set, index](TakeoffSettings& settings) { set(settings, index); };
    }
    // Captions match by building each control name, e.g. "hn5" sets caption 5's name and
    // "kanzai_opt3" caption 0's unit.
    for (int number : kCaptionNumbers) {
        for (bool unit : {false, true}) {
            if (CaptionControl(number, unit) != key) continue;
            // The text is cleaned while parsing, so applying the edit only stores it.
            return [number, unit, text = CaptionText(value)](TakeoffSettings& settings) {
                LineCaption& caption = GeneratedCaption(settings, number);
                (unit ? caption.unit : caption.name) = text;
            };
        }
    }
    // The text before the first dot, or the whole key when it has none.
    const std::string head(key.substr(0, key.find('.')));
    if (const int rate = IndexIn(head, kPipeRateControls); rate >= 0) {
        // A rate head with bad numbers or an amount that does not parse throws here; a head
        // without two dots falls through to the end.
        if (const auto at = Address(key, kPipeClasses)) {
            return [at = *at, rate = static_cast<PipeRate>(rate),
                    amount = Amount(value, key)](TakeoffSettings& settings) {
                RateOf(settings.pipe(at.first, at.system), rate) = amount;
            };
        }
    }
    if (const int index = IndexIn(head, kFixtureValueControls); index >= 0) {
        if (const auto at = Address(key, kFixtureGroups)) {
            // The index is the FixtureValue: 0 name and 1 unit take cleaned text, 2 and 3 take an
            // amount.
            switch (static_cast<FixtureValue>(index)) {
                case FixtureValue::Name:
                case FixtureValue::Unit:
                    return [at = *at, index, text = CaptionText(value)](TakeoffSettings& s) {
                        FixtureRates& to = s.fixture(at.first, at.system);
                        (index == 0 ? to.name : to.unit) = text;
                    };
                case FixtureValue::CostLabourPrice:
                case FixtureValue::SubmittedLabourPrice:
                    return [at = *at, index, amount = Amount(value, key)](TakeoffSettings& s) {
                        FixtureRates& to = s.fixture(at.first, at.system);
                        (index == 2 ? to.costLabourPrice : to.submittedLabourPrice) = amount;
                    };
            }
        }
    }
    // Nothing matched, including an addressed head without two dots.
    throw std::invalid_argument("その項目はありません: " + name);
}

PipingOptionCopy ParsePipingCopy(std::string_view what) {
    const std::string head(what.substr(0, what.find('.')));
    // h_keito copies a whole pipe box and a rate head one rate; k_keito copies a whole fixture
    // box, and of the fixture values only name and unit, indices 0 and 1, can be copied.
    const bool pipe = head == "h_keito" || IndexIn(head, kPipeRateControls) >= 0;
    const int fixtureValue = IndexIn(head, kFixtureValueControls);
    // The fixture boxes' popups copy the whole box, the name or the unit.
    if (!pipe && head != "k_keito" && fixtureValue != 0 && fixtureValue != 1)
        throw std::invalid_argument("その項目はありません: " + std::string(what));
    // Pipe keys are addressed by class, fixture keys by group; a key without two dots is refused
    // with its own message.
    const auto at = Address(what, pipe ? kPipeClasses : kFixtureGroups);
    if (!at) throw std::invalid_argument("番号がありません: " + std::string(what));
    if (head == "h_keito")
        return [at = *at](PipingOptionsLogic& l) { l.CopyPipeBox(at.first, at.system); };
    if (pipe) {
        // The head's position in the pipe rate controls is the rate copied.
        const auto rate = static_cast<PipeRate>(IndexIn(head, kPipeRateControls));
        return
            [at = *at, rate](PipingOptionsLogic& l) { l.CopyPipeRate(at.first, at.system, rate); };
    }
    if (head == "k_keito")
        return [at = *at](PipingOptionsLogic& l) { l.CopyFixtureBox(at.first, at.system); };
    const auto value = static_cast<FixtureValue>(fixtureValue);
    return [at = *at, value](PipingOptionsLogic& l) {
        l.CopyFixtureValue(at.first, at.system, value);
    };
}

}  // namespace quorvel
