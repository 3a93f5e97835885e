/*
 * Carries out the commands of the network sheet: key presses, copying, searching, rotating, adding
 * and deleting profiles. The sheet's own cursor, DM->Profile, shows the current row, while an
 * auxiliary set reached through DP is moved to other profiles for reading and bulk changes and
 * must be brought back to the current one afterwards. Copy and Rotate raise BusyFlag around such
 * moves, and BeforeRowMove does nothing while it is set. New rows and outlet names are posted so
 * that the data module's handlers do the numbering and recalculation. Dialogs and window actions
 * go through optional hooks.
 */
#include "edit/DrawingViews.h"
#include "sheets/SheetCommands.h"
#include "sheets/NetworkSheet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "compute/ItemMover.h"
#include "compute/LabelDictionary.h"
#include "compute/NewProfiles.h"
#include "compute/ProfileIndex.h"
#include "compute/ProfileTracing.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLevels.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "edit/CurrentProfile.h"
#include "edit/ProfileEvents.h"
#include "edit/ProfileRecalculation.h"
#include "data/Program.h"
#include "data/ProjectCopy.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/ui/ShellServices.h"

namespace sheets::network {

namespace {

using tables::Cursor;
namespace field = data::field;

// Turns the shared field list into an array of names, so a field's number is its index here and
// NameOfField stays in step with the list.
#define NETWORK_FIELD_NAME(name, type, width) #name,
constexpr const char* kCommonNames[] = {DATA_COMMON_ROW_FIELDS(NETWORK_FIELD_NAME)};
#undef NETWORK_FIELD_NAME

std::string NameOfField(int n) {
  if (n < 0 || n >= static_cast<int>(std::size(kCommonNames))) return {};
  return kCommonNames[n];
}

using edit::IsNode;

// Ends the program's own writes however the handler ends.
class BusyScope {
 public:
  explicit BusyScope(data::Program& p) : p_(p) { p_.BusyFlag = true; }
  // Clears the flag rather than restoring its earlier value, so scopes must not be nested: the
  // inner one would end the outer one's cover.
  ~BusyScope() { p_.BusyFlag = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  data::Program& p_;
};

// One profile row of the current project as a search reads it.
struct ProfileEntry {
  int32_t Nr;
  int32_t Collector, Branch, Connection;
  std::string Pkt;
};

// The project's profiles in the sheet's order, read through a cursor of their own so that the
// sheet's cursor moves once, to the hit.
std::vector<ProfileEntry> ProjectProfiles(data::Program& p, int32_t project) {
  Cursor c("NetworkSheetList");
  c.SetTable(p.WorkDb(), "Baza2.db");
  c.Open();
  std::vector<ProfileEntry> out;
  for (c.First(); !c.Eof(); c.Next())
    if (c.Fields(field::Projekt).AsInteger() == project)
      out.push_back({c.Fields(field::Nr).AsInteger(), c.Fields(field::Kolektor).AsInteger(),
                     c.Fields(field::Profil).AsInteger(), c.Fields(field::Trasa).AsInteger(),
                     c.Fields(field::Pkt).AsString()});
  return out;
}

void PostPendingEdits(data::Program& p) {
  edit::PostWhenEditing(p.DM->Profile);
  edit::PostWhenEditing(p.DM->Trasa);
}

// The flag by which the tracing tells moved segment lengths; a run that only follows levels starts
// with it clear.
void ClearLengthChanged(data::Program& p) { p.CarryOver.RouteModelSpatial = 0; }
}  // namespace

int NetworkHelpSheet(NetworkPage page) { return 5 + static_cast<int>(page); }

namespace {
SheetTraits NetworkTraits() {
  SheetTraits t;
  t.Group = NetworkSheetIdentity::Group;
  t.CaptionWord = NetworkSheetIdentity::CaptionWord;
  t.TipAfterChanges = 100;
  t.PageTip = kPageChangeTip;
  return t;
}
}  // namespace

// Steps() hands out lambdas that capture this, so the sheet must stay at its address as long as
// behaviour_ can call them.
NetworkSheet::NetworkSheet(data::Program& p, SheetShellLink& shell, SheetHost* host)
    : p_(p), shell_(shell), host_(host), behaviour_(NetworkTraits(), shell_, Steps()) {}

NetworkSheet::NetworkSheet(data::Program& p) : p_(p), shell_(ownShell_), behaviour_(NetworkTraits(), shell_, Steps()) {}

SheetSteps NetworkSheet::Steps() {
  SheetSteps steps;
  // The hook is tested at each call, not when the steps are built, so it can be set after
  // construction.
  steps.OnRefresh = [this] {
    if (RepaintGrids) RepaintGrids();
  };
  steps.StartRefreshTimer = [this] {
    if (StartRefreshTimer) StartRefreshTimer();
  };
  steps.Focus = [this] { FocusGrid(); };
  steps.SetHelpSheet = [this] {
    if (host_) host_->SetHelpSheet(NetworkHelpSheet(Page()));
  };
  // Leaving the window drops a pending entry; the row it stands on becomes the program's profile.
  steps.CancelPendingEdit = [this] { SyncCurrentProfile(true); };
  // Only a new, unposted row is dropped here; an edit of an existing row is left alone.
  steps.CancelPendingInsert = [this] {
    if (p_.DM->Profile.State() == tables::DataSetState::Insert) p_.DM->Profile.Cancel();
  };
  return steps;
}

void NetworkSheet::ImportExport() { edit::CallHook(p_.Hooks.ShowNumericImport); }

bool NetworkSheet::ShowAutoValues() const { return shell_.ShowAutoValues ? shell_.ShowAutoValues() : true; }

void NetworkSheet::Activated() {
  behaviour_.Activate();
  if (host_) host_->SwitchPlanEditorOff();
  BeforeRowMove();
}

void NetworkSheet::BeforeRowMove() {
  // A row under edit is the user's to post or drop (Esc): the move itself posts it first.
  if (p_.BusyFlag || p_.DM->Profile.State() != tables::DataSetState::Browse) return;
  edit::RunPendingRecalculation(p_, ui::Shell());
}

void NetworkSheet::SyncCurrentProfile(bool cancelPending) {
  Cursor& c = p_.DM->Profile;
  // Cancel comes before the state check below; without cancelPending, a row under edit ends the
  // call with nothing synchronised.
  if (cancelPending && c.State() != tables::DataSetState::Browse) c.Cancel();
  data::TDP& dp = *p_.DP;
  // Equal identifiers mean the auxiliary set already stands on the shown profile, so the reload is
  // skipped.
  if (c.IsEmpty() || c.State() != tables::DataSetState::Browse || dp.CurrentProfileId() == dp.AuxProfileId()) return;
  dp.LocateProfile(0, 0, 0);
  edit::RememberCurrentProfile(p_);
  edit::ApplyCurrentProfile(p_, ui::Shell());
}

NetworkPage NetworkSheet::Page() {
  // An index below 0 or above 2 is pulled to the nearest page, so the cast stays within the
  // expected range.
  return static_cast<NetworkPage>(std::clamp(p_.Controls.ItemIndex(ctl::FormSiec.PageControl1), 0, 2));
}

std::string NetworkSheet::SelectedField() { return NameOfField(edit::NetworkSheetSelectedField(p_)); }

void NetworkSheet::FocusGrid() {
  if (Links.FocusGrid) Links.FocusGrid();
}

void NetworkSheet::PageChanged(NetworkPage page) {
  p_.Controls.SetItemIndex(ctl::FormSiec.PageControl1, static_cast<int>(page));
  p_.Changed({.Captions = true});
  behaviour_.PageChanged();
}

NetworkKeyOutcome NetworkSheet::KeyDown(NetworkKey key, KeyModifiers mods) {
  Cursor& c = p_.DM->Profile;
  const std::string fieldName = SelectedField();
  NetworkKeyInput in;
  in.Key = key;
  in.Mods = mods;
  in.Page = Page();
  in.Field = fieldName;
  in.OnLastProfile = !c.IsEmpty() && c.RecNo() >= c.RecordCount();
  in.Editing = c.State() != tables::DataSetState::Browse;
  in.HasCollector = !c.IsEmpty() && !c.Fields(field::Kolektor).IsNull();
  const NetworkKeyOutcome out = NetworkKeyRule(in);
  // The data module reads the flag to skip its sideways step after a Down.
  p_.Controls.SetChecked(ctl::FormSiec.MovedDown, out.DownFlag);
  switch (out.Action) {
    case NetworkKeyAction::None: break;
    // Leaves by exception, so the caller gets no outcome; the flag above is stored first and
    // survives.
    case NetworkKeyAction::SwallowDown: throw tables::SilentAbort();
    case NetworkKeyAction::ToggleSidewaysCursor:
      if (Links.ToggleSidewaysCursor) Links.ToggleSidewaysCursor(2);
      break;
    case NetworkKeyAction::ChangePage:
      p_.Controls.SetItemIndex(ctl::FormSiec.PageControl1, static_cast<int>(out.Page));
      FocusGrid();
      break;
    case NetworkKeyAction::ToggleOverride: ToggleParameterOverride(fieldName); break;
    case NetworkKeyAction::CopyValue: CopyParameterValue(fieldName, key); break;
  }
  return out;
}

ProfileRowValues ReadProfileRow(Cursor& c) {
  ProfileRowValues row;
  // An empty cursor yields the struct's defaults, and a null collector likewise keeps its default
  // instead of being read as a number.
  if (c.IsEmpty()) return row;
  if (!c.Fields(field::Kolektor).IsNull()) row.Collector = c.Fields(field::Kolektor).AsInteger();
  row.Branch = c.Fields(field::Profil).AsInteger();
  row.Connection = c.Fields(field::Trasa).AsInteger();
  row.ParentBranch = c.Fields(field::PZ).AsInteger();
  row.ParentConnection = c.Fields(field::ODC).AsInteger();
  row.Pkt = c.Fields(field::Pkt).AsString();
  row.ID = c.Fields(field::ID).AsString();
  row.Ozn2 = c.Fields(field::Ozn2).AsString();
  row.RTp = c.Fields(field::RTp).AsFloat();
  row.RTpText = c.Fields(field::RTp).AsString();
  if (!c.FieldByName("_D2").IsNull()) row.D2 = c.FieldByName("_D2").AsFloat();
  row.OutletDescriptions[0] = c.FieldByName("_Opis").AsString();
  row.OutletDescriptions[1] = c.FieldByName("_Opis1").AsString();
  row.OutletDescriptions[2] = c.FieldByName("_Opis2").AsString();
  return row;
}

AutoValueInput NetworkSheet::ReadAutoValueInput() { return ReadAutoValueInput(ReadProfileRow(p_.DM->Profile)); }

AutoValueInput NetworkSheet::ReadAutoValueInput(const ProfileRowValues& row) {
  Cursor& project = p_.DM->Projekty;
  AutoValueInput in;
  in.ProfileRTp = row.RTp;
  in.ProfileRTpText = row.RTpText;
  in.ProfileD2 = row.D2;
  for (int i = 0; i < 3; ++i) in.OutletDescriptions[i] = row.OutletDescriptions[i];
  in.ProfilePkt = row.Pkt;
  // Without a project row these inputs keep their defaults. RN4 is checked for null first so that
  // an absent value is not taken for a number.
  if (!project.IsEmpty()) {
    in.ProjectScaleX = project.Fields(field::X).AsFloat();
    in.ProjectRC1 = project.Fields(field::RC1).AsString();
    in.ProjectRC2 = project.Fields(field::RC2).AsString();
    in.ProjectRC3 = project.Fields(field::RC3).AsString();
    in.ProjectRC4 = project.Fields(field::RC4).AsString();
    if (!project.Fields(field::RN4).IsNull()) in.ProjectRN4 = project.Fields(field::RN4).AsFloat();
    in.PressureFlow = project.Fields(field::ODC).AsFloat() >= 1;
    in.DictionaryBits = project.Fields(field::Wersja).AsInteger();
  }
  in.CalcFromEnd = p_.DrawingConfig && p_.DrawingConfig->Option(14, 0);
  // "Rysunek:" 0 "Schematowy" .. 2 "Szczegółowy", 3 "Rzeczywisty".
  in.PlanDetailed = p_.Controls.ItemIndex(ctl::PlanView.CmBoxRysunek) >= 2;
  return in;
}

StructureCellInput NetworkSheet::ReadStructureInput(std::string_view fieldName) {
  return ReadStructureInput(ReadProfileRow(p_.DM->Profile), fieldName);
}

StructureCellInput NetworkSheet::ReadStructureInput(const ProfileRowValues& row, std::string_view fieldName) {
  return StructureInputOf(row, std::max(0, p_.Controls.ItemIndex(ctl::FormMain.CmBoxConfig)), fieldName);
}

void NetworkSheet::ToggleParameterOverride(std::string_view fieldName) {
  Cursor& c = p_.DM->Profile;
  if (c.IsEmpty()) return;
  const std::optional<AutoValue> v = AutoValueFor(fieldName, ReadAutoValueInput());
  tables::Session::ActionScope action(p_.Session);
  // A row already in edit or insert is continued, so the user's other pending entries are posted
  // together with this change.
  if (c.State() == tables::DataSetState::Browse) c.Edit();
  tables::Field& f = c.FieldByName(fieldName);
  // Without a writable automatic value the field keeps its content, and the row is still posted.
  if (v && v->Written) {
    if (!f.AsString().empty())
      f.Clear();  // the project's default applies again
    else
      f.SetString(*v->Written);
  }
  c.Post();
}

void NetworkSheet::CopyParameterValue(std::string_view fieldName, NetworkKey key) {
  Cursor& c = p_.DM->Profile;
  CopyValueOnKey(p_, c, [&]() -> tables::Field& { return c.FieldByName(fieldName); }, CopyKeyOf(key),
                 Links.ConfirmCopyUp, Links.ConfirmCopyDown);
}

// Copies a chosen profile, from this or another project, into the current project as a new
// collector, then names its outlet through an ordinary edit. The source is found with the
// auxiliary set, and the sheet's cursor moves only to show the copy.
void NetworkSheet::Copy() {
  Cursor& profile = p_.DM->Profile;
  if (profile.IsEmpty()) return;
  data::TDP& dp = *p_.DP;
  const int32_t project = p_.DM->Projekty.Fields(field::Projekt).AsInteger();
  int32_t highest = 0;
  // The copy gets the number after the highest one in use: collectors 1, 1 and 3 give 4.
  for (const ProfileEntry& e : ProjectProfiles(p_, project)) highest = std::max(highest, e.Collector);

  NetworkDialogRequest rq;
  rq.LabelInfo = "Nowy wylot:";
  rq.LabelText = "Podaj połozenie profilu źródłowego:";
  rq.ShowNumbers = true;
  rq.ShowCancel = true;
  rq.Project = project;
  rq.Collector = profile.Fields(field::Kolektor).AsInteger();
  rq.Branch = profile.Fields(field::Profil).AsInteger();
  rq.Connection = profile.Fields(field::Trasa).AsInteger();
  // With no dialog hook the default answer counts as cancelled, so the command ends here.
  const NetworkDialogAnswer a = Links.AskInput ? Links.AskInput(rq) : NetworkDialogAnswer{};
  if (a.Cancelled) return;

  tables::Session::ActionScope action(p_.Session);
  // Declared after action, so it is destroyed first and puts the auxiliary set back while the
  // action is still open.
  struct Back {
    data::Program& p;
    ~Back() {
      // The auxiliary set returns to the current project and profile whatever happened.
      p.BusyFlag = true;
      p.DP->LocateProject(0);
      p.DP->LocateProfile(0, 0, 0);
      p.BusyFlag = false;
    }
  } back{p_};
  bool found = false;
  {
    BusyScope busy(p_);
    dp.LocateProject(a.Project);
    dp.LocateProfile(a.Collector, a.Branch, a.Connection);
    Cursor& src = dp.ProfilePom;
    // A failed lookup may leave the cursor on some other row, so all four numbers are compared
    // before anything is copied.
    found = !src.Eof() && !src.IsEmpty() && src.Fields(field::Projekt).AsInteger() == a.Project &&
            src.Fields(field::Kolektor).AsInteger() == a.Collector &&
            src.Fields(field::Profil).AsInteger() == a.Branch && src.Fields(field::Trasa).AsInteger() == a.Connection;
    if (found) {
      data::CopyProfile(project, highest + 1, true);
      profile.Refresh();
      // The copy has the highest collector number, so it is taken as the last row; the edit
      // further down depends on the cursor standing on it.
      profile.Last();
    }
  }
  if (!found) {
    ui::Shell().ShowMessageBox("Nieodpowiednia wartość !", "Podany profil nie został odnaleziony",
                               "Projekt nr: " + std::to_string(a.Project) + "  Brak profilu: " +
                                   std::to_string(a.Collector) + "." + std::to_string(a.Branch) + "." +
                                   std::to_string(a.Connection),
                               false);
    return;
  }
  // The outlet is looked up among the current project's profiles: the auxiliary set goes back
  // first.
  {
    BusyScope busy(p_);
    dp.LocateProject(0);
    dp.LocateProfile(0, 0, 0);
  }
  // Cleared before the edit, since posting the outlet name starts a recalculation that must not
  // see a value left from an earlier run.
  ClearLengthChanged(p_);
  // The outlet name placed by the data module's own handler, which recalculates the copy.
  profile.Edit();
  profile.Fields(field::Pkt).SetString(a.Text);
  edit::PostWhenEditing(profile);
  data::ApplyRouteModel();
  edit::RegeneratePlanView(p_, ui::Shell(), 0, true);
}

void NetworkSheet::Search() {
  Cursor& profile = p_.DM->Profile;
  if (profile.IsEmpty()) return;
  // Typed changes must reach the table first, because the list below is read through a separate
  // cursor.
  PostPendingEdits(p_);
  NetworkDialogRequest rq;
  rq.LabelText = "Podaj oznaczenie wylotu :";
  const NetworkDialogAnswer a = Links.AskInput ? Links.AskInput(rq) : NetworkDialogAnswer{};
  if (a.Cancelled || a.Text.empty()) return;

  const int32_t project = p_.DM->Projekty.Fields(field::Projekt).AsInteger();
  const std::vector<ProfileEntry> list = ProjectProfiles(p_, project);
  const int32_t currentNr = profile.Fields(field::Nr).AsInteger();
  auto current = std::find_if(list.begin(), list.end(), [&](const ProfileEntry& e) { return e.Nr == currentNr; });
  auto hitIn = [&](auto from, auto to) {
    return std::find_if(from, to, [&](const ProfileEntry& e) { return e.Pkt == a.Text; });
  };
  // The search starts after the current row, so repeating it finds the next match. With five
  // profiles and the third current, 4 and 5 are tried; a Yes to the question then tries 1 to 5.
  auto from = current == list.end() ? list.begin() : std::next(current);
  auto hit = hitIn(from, list.end());
  if (hit == list.end()) {
    // From the first profile of a new network there is nothing before to search.
    const bool atStart = profile.Fields(field::Kolektor).AsInteger() == 1 && profile.Fields(field::Pkt).AsString().empty();
    if (!atStart && ui::Shell().AskYesNo("Uwaga !",
                                         "Profil przyłączony do punktu " + a.Text + " nie został odnaleziony.",
                                         "Czy kontynuować szukanie od początku sieci ?") == ui::TModalAnswer::Yes)
      hit = hitIn(list.begin(), list.end());
  }
  if (hit == list.end()) {
    ui::Shell().ShowMessageBox("Nieodpowiednia wartość !", "Wskazany profil nie istnieje.",
                               "Brak punktu " + a.Text + " na liście wylotów.", false);
    return;
  }
  profile.Locate("N10", tables::Value(int64_t(hit->Nr)));
}

// Turns one profile, the one the auxiliary set stands on, about a pivot given by the caller. Rows
// that are not nodes are passed over here; the segments are linked again only after every node has
// moved.
void NetworkSheet::RotateNetworkPoints(double angle, PlanPoint pivot) {
  data::TDP& dp = *p_.DP;
  Cursor& route = dp.TrasaPom;
  const int xo = field::OtherEnd(field::X), yo = field::OtherEnd(field::Y);
  for (route.First(); !route.Eof(); route.Next()) {
    if (!IsNode(route)) continue;
    const PlanPoint to =
        RotateAbout({route.Fields(field::X).AsFloat(), route.Fields(field::Y).AsFloat()}, pivot, angle);
    route.Edit();
    route.Fields(field::X).SetFloat(to.X);
    route.Fields(field::Y).SetFloat(to.Y);
    // The other pair of coordinates gets the same turned point, so no old position remains in a
    // node's row.
    route.Fields(xo).SetFloat(to.X);
    route.Fields(yo).SetFloat(to.Y);
    route.Fields(field::Az).SetFloat(TurnedAzimuth(route.Fields(field::Az).AsFloat(), angle));
    route.Post();
  }
  compute::LinkRouteSegments(p_);
  compute::RefreshPointDescriptions(p_);
}

// Turns the selected profile and those belonging to it by one angle about one fixed point. The
// coordinates are changed through the auxiliary set, then the sheet's cursors, the plan, the
// profile view and the route model are brought up to date in that order.
void NetworkSheet::Rotate() {
  Cursor& profile = p_.DM->Profile;
  if (profile.IsEmpty()) return;
  PostPendingEdits(p_);
  if (host_) host_->ShowPlanWindow();
  ClearLengthChanged(p_);
  NetworkDialogRequest rq;
  rq.LabelText = "Podaj kąt obrotu :";
  const NetworkDialogAnswer a = Links.AskInput ? Links.AskInput(rq) : NetworkDialogAnswer{};
  edit::RegeneratePlanView(p_, ui::Shell(), 0, true);
  // Text that gives no usable angle ends the command like a cancel, after the plan has been
  // redrawn but before any coordinate changes.
  const std::optional<double> angle = a.Cancelled ? std::nullopt : UsableRotationAngle(a.Text);
  if (!angle) return;

  tables::Session::ActionScope action(p_.Session);
  data::TDP& dp = *p_.DP;
  ui::ShellServices& sh = ui::Shell();
  {
    BusyScope busy(p_);
    const std::string id = dp.CurrentProfileId();
    sh.ShowWaitNotice("Przeliczenie współrzędnych", "Profil nr " + id, "");
    const int32_t project = p_.DM->Projekty.Fields(field::Projekt).AsInteger();
    const int32_t k = profile.Fields(field::Kolektor).AsInteger(), b = profile.Fields(field::Profil).AsInteger(),
                  t = profile.Fields(field::Trasa).AsInteger();
    dp.LocateProject(project);
    dp.LocateProfile(k, b, t);
    // The pivot is the profile's first node.
    PlanPoint pivot;
    Cursor& route = dp.TrasaPom;
    for (route.First(); !route.Eof(); route.Next())
      if (IsNode(route)) {
        // Read before the first rotation and kept for every other profile, so that all turn as one
        // rigid figure.
        pivot = {route.Fields(field::X).AsFloat(), route.Fields(field::Y).AsFloat()};
        break;
      }
    RotateNetworkPoints(*angle, pivot);
    // A collector turns with every profile of it, a branch with its connections.
    for (const ProfileEntry& e : ProjectProfiles(p_, project)) {
      // For collector 2, branch 0 takes in every profile of the collector, while branch 3 takes in
      // 2.3.x and leaves 2.4.x alone.
      if (e.Collector != k || (b != 0 && e.Branch != b)) continue;
      // The selected profile was turned before the loop; a second turn would double its angle.
      if (e.Branch == b && e.Connection == t) continue;
      dp.LocateProfile(e.Collector, e.Branch, e.Connection);
      sh.ShowWaitNotice("-", "Profil nr " + dp.AuxProfileId(), "-");
      RotateNetworkPoints(*angle, pivot);
    }
    dp.LocateProfile(0, 0, 0);
    // The changes were written through the auxiliary cursors, so the sheets' own cursors have to
    // reread their rows.
    for (Cursor* c : {&p_.DM->Trasa, &p_.DM->Obiekty, &p_.DM->Odwierty, &p_.DM->Warstwy})
      edit::RefreshWhenOpen(*c);
    edit::RegeneratePlanView(p_, ui::Shell(), 0, true);
  }
  edit::RegenerateProfileView(p_, ui::Shell());
  data::ApplyRouteModel();
  sh.HideWaitNotice();
}

bool AppendProfile(data::Program& p, std::string_view id, std::string_view pkt) {
  Cursor& profile = p.DM->Profile;
  try {
    // The data module's handlers number the row on the identifier's post, give it its first
    // route point and, with an outlet name, attach it there: what typing them in the sheet does.
    profile.Append();
    profile.Fields(field::ID).SetString(std::string(id));
    edit::PostWhenEditing(profile);
    // Taken after the first post, which assigns the number, so that the row can be found again.
    const int32_t nr = profile.Fields(field::Nr).AsInteger();
    if (!pkt.empty()) {
      profile.Edit();
      profile.Fields(field::Pkt).SetString(std::string(pkt));
      edit::PostWhenEditing(profile);
    }
    // If the posts left the cursor on another row, it is put back on the new profile by its
    // number.
    if (profile.IsEmpty() || profile.Fields(field::Nr).AsInteger() != nr) {
      compute::SelectProfileByRecordNumber(*p.DP, nr);
    }
  } catch (const tables::SilentAbort&) {
    // A silent abort becomes a false result, and only the write still pending is cancelled; other
    // exceptions pass on to the caller.
    if (profile.State() != tables::DataSetState::Browse) profile.Cancel();
    return false;
  }
  return !profile.IsEmpty();
}

void NetworkSheet::Add() {
  Cursor& profile = p_.DM->Profile;
  if (!profile.IsEmpty()) {
    // The data module numbers the row and places it once its outlet is entered.
    profile.Append();
    // Returns with the row still in insert state: the user completes it, and posting does the
    // rest.
    return;
  }
  tables::Session::ActionScope action(p_.Session);
  // An empty sheet has no row to continue from, so profile 1.0.0 is created directly, and the
  // sheet's cursor is refreshed to show it.
  compute::AddProfile(p_, ui::Shell(), p_.DM->Projekty.Fields(field::Projekt).AsInteger(), 1, 0, 0);
  profile.Refresh();
}

void NetworkSheet::Delete() {
  Cursor& profile = p_.DM->Profile;
  if (profile.IsEmpty()) return;
  // The data module's handlers ask, open the action and keep the project with a profile.
  profile.Delete();
}

}  // namespace sheets::network
