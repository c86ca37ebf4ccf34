/*
 * Reads a data file into an import engine, shows one record at a time beside the engine's field
 * list, and on OK writes the records into an address or memo table. Construction builds the
 * engine, may relabel its fields, may load the user's saved order, and reads the file.
 * OnInitDialog then fills the two list boxes so that their rows pair each field with a column.
 * Next, Previous and the arrow keys move the engine's record cursor and refill only the data list.
 * OK copies the list's row order into the fields' sort positions, runs the writer and saves that
 * order; CSubImpFlds instead keeps the order in its own string, read back through GetFieldOrder,
 * and imports nothing.
 */
#include "xferkit/CImpFlds.h"

#include <algorithm>
#include <string>

#include "outside/tabula22/ClassicTables.h"
#include "outside/tuvocmn/Settings.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "xferkit/FieldLabels.h"
#include "xferkit/FieldOrder.h"
#include "platform/mfc/CCancelProgressDlg.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/XferKitModule.h"
#include "xferkit/XferKitResource.h"

namespace {

// Row height in pixels given to both list boxes, so field rows and data rows keep the same height.
constexpr int kListItemHeight = 16;
constexpr UINT kRecordLabel = 314;  // host string: "Record "
// Message sent to the main window to ask for the current user's id: kCurrentUserId goes in wParam,
// and the id comes back through the pointer passed in lParam.
constexpr UINT kGetCurrentUser = 0x9400;
constexpr WPARAM kCurrentUserId = 1;
// Size in chars of the buffer the saved order is read into, terminator included.
constexpr DWORD kOrderBufferSize = 261;
// Cut length for data texts when the list's font gives no average character width.
constexpr int kDefaultDisplayWidth = 255;

}  // namespace

BEGIN_MESSAGE_MAP(CImpFlds, CBaseDialog)
ON_BN_CLICKED(IDC_IMPORT_NEXT, OnButtonNext)
ON_BN_CLICKED(IDC_IMPORT_PREVIOUS, OnButtonPrev)
ON_BN_CLICKED(IDC_IMPORT_RESET, OnResetOrder)
ON_MESSAGE(WM_ARROW_LEFT, OnLeftArrow)
ON_MESSAGE(WM_ARROW_RIGHT, OnRightArrow)
END_MESSAGE_MAP()

CImpFlds::CImpFlds(CWnd* pParent, CBaseTable* table, int category)
    : CBaseDialog(IDD_IMPORT_FIELDS, pParent, 1, 0),
      m_recordLabel(recordLabel(1)),
      m_appId(kAppAny),
      m_category(category),
      m_table(table) {}

// Address form: the engine may take the classic table's labels, then the saved order when no
// template is given, then the country labels; the file is read last, under a progress window.
CImpFlds::CImpFlds(CWnd* pParent, int format, CString* templatePath, CString* dataFile, CAddressTable* table,
                   int category, ImpError& result)
    : CImpFlds(pParent, table, category) {
  m_appId = kAppAddress;
  const CString tpl = templatePath ? *templatePath : CString();
  const CString data = dataFile ? *dataFile : CString();
  buildEngine(format, tpl, data, table);
  // The user's saved order is loaded only when no template path is given.
  if (tpl.IsEmpty()) LoadFieldOrder();
  skarn::xferkit::RelabelByCountry(*m_engine, false);
  result = loadData(pParent, format, data);
  m_fileLabel = skarn::xferkit::QuotedFileName(data);
}

// Memo form: the same steps without any relabeling, and buildEngine gets no table.
CImpFlds::CImpFlds(CWnd* pParent, int format, CString* templatePath, CString* dataFile, CMemoTable* table,
                   int category, ImpError& result)
    : CImpFlds(pParent, table, category) {
  m_appId = kAppMemo;
  const CString tpl = templatePath ? *templatePath : CString();
  const CString data = dataFile ? *dataFile : CString();
  buildEngine(format, tpl, data, nullptr);
  if (tpl.IsEmpty()) LoadFieldOrder();
  result = loadData(pParent, format, data);
  m_fileLabel = skarn::xferkit::QuotedFileName(data);
}

ImpError CImpFlds::loadData(CWnd* owner, int format, const CString& data) {
  // A large file is read under the progress window: the number counts the records read, the bar
  // the bytes. Its Cancel leaves nothing read.
  constexpr int kBarSteps = 1000;
  CCancelProgressDlg progress(IDD_IMPORT_PROGRESS, owner, kBarSteps, IDC_IMPORT_PROGRESS_BAR,
                              IDC_IMPORT_PROGRESS_NUMBER);
  // The callback maps bytes read onto 1000 bar steps: 250000 of 1000000 bytes gives step 250, and
  // an empty file shows a full bar at once.
  m_engine->SetReadStep([&progress](int records, size_t read, size_t size) {
    return progress.Step(records, size ? static_cast<int>(read * kBarSteps / size) : kBarSteps);
  });
  const ImpError result = m_engine->LoadImportData(format, data);
  // The callback holds a reference to the local progress window, so it is cleared before that
  // window goes out of scope.
  m_engine->SetReadStep({});
  return result;
}

CImpFlds::~CImpFlds() {
  // The buttons' windows belong to the dialog.
  if (m_next.GetSafeHwnd()) m_next.Detach();
  if (m_prev.GetSafeHwnd()) m_prev.Detach();
}

void CImpFlds::buildEngine(int format, const CString& templatePath, const CString& dataFile,
                           CAddressTable* table) {
  // An address import uses DeviceABMap; every other application id uses DeviceMPMap.
  const bool address = m_appId == kAppAddress;
  m_engine = std::make_unique<CGetImportFields>(m_appId, format, address ? DeviceABMap : DeviceMPMap,
                                                templatePath, dataFile, m_category);
  // Classic-table labels are taken only for an address import that has a table and no template.
  if (address && table && templatePath.IsEmpty()) skarn::xferkit::RelabelFromClassicTable(*m_engine, *table);
}

CString CImpFlds::recordLabel(int number) const {
  CString label;
  label.LoadString(kRecordLabel);
  CString n;
  n.Format("%i", number);
  return label + n;
}

int CImpFlds::IsTemplateFileValid() const {
  // Without an engine the template counts as valid.
  return m_engine ? m_engine->IsTemplateValid() : 1;
}

int CImpFlds::StripOutCRLFChars(CString& value) {
  std::string text = value.str();
  bool replaced = false;
  // Each pair becomes two spaces of the same length, so the next search starts just past it at at
  // + 2; "a\r\nb" becomes "a  b".
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
    text.replace(at, 2, "  ");
    replaced = true;
  }
  // The CString is rewritten only when something changed.
  if (replaced) value = text.c_str();
  return replaced ? 1 : 0;
}

void CImpFlds::DoDataExchange(CDataExchange* pDX) {
  CBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IMPORT_CHARSET, m_charset);
  DDX_Control(pDX, IDC_IMPORT_RECORD_LABEL, m_recordLabelCtrl);
  DDX_Control(pDX, IDC_IMPORT_DATA_LIST, m_dataList);
  DDX_Control(pDX, IDC_IMPORT_FIELD_LIST, m_fieldList);
}

BOOL CImpFlds::OnInitDialog() {
  // The arrow buttons are subclassed before the base initialisation; the destructor detaches them
  // again.
  m_next.SubclassDlgItem(IDC_IMPORT_NEXT, this);
  m_prev.SubclassDlgItem(IDC_IMPORT_PREVIOUS, this);
  CBaseDialog::OnInitDialog();
  m_fieldList.SetItemHeight(0, kListItemHeight);
  m_dataList.SetItemHeight(0, kListItemHeight);
  m_fieldList.SetDataList(&m_dataList);
  m_dataList.SetFieldList(&m_fieldList);
  SetDlgItemText(IDC_IMPORT_FILE_LABEL, m_fileLabel.GetString());
  SetDlgItemText(IDC_IMPORT_RECORD_LABEL, m_recordLabel.GetString());

  const std::string charsets = skarn::xferkit::loadString(IDS_IMPORT_CHARSETS).str();
  // Each newline-separated piece becomes one entry, so a combo index is the charset number
  // SelectedCharset returns; "a\nb" gives two entries, and a trailing newline adds an empty last
  // entry.
  for (size_t start = 0; start <= charsets.size();) {
    const size_t end = std::min(charsets.find('\n', start), charsets.size());
    m_charset.AddString(charsets.substr(start, end - start).c_str());
    start = end + 1;
  }

  m_recordIndex = 0;
  m_record = nullptr;
  // m_record stays null when the file has no first record; the data list is then left empty.
  if (m_engine) m_engine->FindFirstRecord(m_record);
  FillFieldListBox();
  ResetFields();
  m_charset.SetCurSel(0);
  if (m_record) {
    FillDataListBox();
    MatchListBoxes();
  }
  m_prev.LoadBitmaps(IDB_PREVIOUS_UP, IDB_PREVIOUS_DOWN, IDB_PREVIOUS_FOCUS, IDB_PREVIOUS_DISABLED);
  m_next.LoadBitmaps(IDB_NEXT_UP, IDB_NEXT_DOWN, IDB_NEXT_FOCUS, IDB_NEXT_DISABLED);
  m_prev.SizeToContent();
  m_next.SizeToContent();
  updateScanButtons();
  return TRUE;
}

// No window yet reads as index 0, and no selection (-1) reads as kCharsetWindows.
int CImpFlds::SelectedCharset() const {
  const int selected = m_charset.GetSafeHwnd() ? m_charset.GetCurSel() : 0;
  return selected < 0 ? kCharsetWindows : selected;
}

void CImpFlds::FillFieldListBox() {
  m_fieldList.ResetContent();
  if (!m_engine) return;
  // Positions that are not distinct could never all be placed: such an order counts as none.
  if (!skarn::xferkit::HasUsableSortPositions(*m_engine)) ResetFields();
  const int count = m_engine->GetFieldCount();
  int placed = 0;
  // One row per position from 0 upward until every field is placed: positions {0, 2} give a field,
  // a blank row, then a field. Blank rows carry item data 0, and the loop never goes past
  // kMaxSortPosition.
  for (int position = 0; placed < count && position <= skarn::xferkit::kMaxSortPosition; ++position) {
    ImportFlds* field = nullptr;
    if (m_engine->FindBySortPosition(position, field) == IMP_OK && field) {
      const int row = m_fieldList.AddString(field->m_label.GetString());
      m_fieldList.SetItemData(row, reinterpret_cast<DWORD_PTR>(field));
      ++placed;
    } else {
      const int row = m_fieldList.AddString("");
      m_fieldList.SetItemData(row, 0);
    }
  }
}

void CImpFlds::FillDataListBox() {
  m_dataList.ResetContent();
  if (!m_record) return;
  int width = kDefaultDisplayWidth;
  {
    // A client DC measures the list's font: a list 300 pixels wide with an average character width
    // of 6 gives a cut of 100 characters.
    CClientDC dc(&m_dataList);
    CFont* font = m_dataList.GetFont();
    CFont* old = font && font->GetSafeHandle() ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    // The old font is put back before the DC is released.
    if (old) dc.SelectObject(old);
    CRect client;
    m_dataList.GetClientRect(&client);
    if (metrics.tmAveCharWidth > 0) width = 2 * client.Width() / metrics.tmAveCharWidth;
  }
  const int charset = SelectedCharset();
  for (INT_PTR i = 0; i < m_record->GetSize(); ++i) {
    CString text = m_record->GetAt(i);
    StripOutCRLFChars(text);
    // Converted first, so the cut counts the characters shown and never splits one.
    if (m_engine) m_engine->ConvertText(charset, text);
    LeftAndValidateDec(text, width);
    m_dataList.AddString(text.GetString());
  }
}

void CImpFlds::MatchListBoxes() {
  // Blank rows pad the shorter list so that both lists have the same count; field fillers carry
  // item data 0, which TakeListOrder skips.
  while (m_fieldList.GetCount() < m_dataList.GetCount()) {
    const int row = m_fieldList.AddString("");
    m_fieldList.SetItemData(row, 0);
  }
  while (m_dataList.GetCount() < m_fieldList.GetCount()) m_dataList.AddString("");
}

void CImpFlds::ResetFields(bool clearSkips) {
  if (!m_engine) return;
  for (int i = 0; i < m_engine->GetFieldCount(); ++i) {
    ImportFlds* field = m_engine->GetField(i);
    // Field i goes to position i, so the list shows the fields in index order.
    field->m_sortPosition = i;
    if (clearSkips) field->m_skip = 0;
  }
}

void CImpFlds::TakeListOrder() {
  for (int row = 0; row < m_fieldList.GetCount(); ++row) {
    // Row order becomes sort order: a field dragged to row 3 gets position 3, and blank rows leave
    // gaps.
    if (auto* field = reinterpret_cast<ImportFlds*>(m_fieldList.GetItemData(row)))
      field->m_sortPosition = row;
  }
}

void CImpFlds::showRecord(bool moved) {
  if (!moved) return;
  // The top row is kept so that the visible rows stay in place when the data list is refilled.
  const int top = m_dataList.GetTopIndex();
  FillDataListBox();
  MatchListBoxes();
  m_dataList.SetTopIndex(top);
  // The label is one-based; the index is zero-based.
  m_recordLabel = recordLabel(m_recordIndex + 1);
  SetDlgItemText(IDC_IMPORT_RECORD_LABEL, m_recordLabel.GetString());
  updateScanButtons();
}

void CImpFlds::updateScanButtons() {
  // No current record counts as no records, which disables both buttons.
  const int count = m_engine && m_record ? m_engine->GetRecordCount() : 0;
  const bool atFirst = m_recordIndex <= 0;
  // With a count of 0 or 1, the first and the last record are the same, so both ends hold at once.
  const bool atLast = m_recordIndex >= count - 1;
  if (m_prev.GetSafeHwnd()) m_prev.EnableWindow(!atFirst && count > 1);
  if (m_next.GetSafeHwnd()) m_next.EnableWindow(!atLast && count > 1);
  if (count <= 1) return;
  // At either end, focus moves to the button that stays enabled.
  if (atLast && m_prev.GetSafeHwnd()) m_prev.SetFocus();
  if (atFirst && m_next.GetSafeHwnd()) m_next.SetFocus();
}

void CImpFlds::OnButtonNext() {
  if (!m_engine) return;
  CStringArray* record = nullptr;
  // The index moves only when the engine found a record, so it keeps pace with the engine's
  // cursor.
  if (m_engine->FindNextRecord(record)) {
    m_record = record;
    ++m_recordIndex;
    showRecord(true);
  }
}

void CImpFlds::OnButtonPrev() {
  if (!m_engine) return;
  CStringArray* record = nullptr;
  if (m_engine->FindPrevRecord(record)) {
    m_record = record;
    --m_recordIndex;
    showRecord(true);
  }
}

LRESULT CImpFlds::OnLeftArrow(WPARAM, LPARAM) {
  // The arrow keys keep the same end limits as the buttons.
  if (m_prev.IsWindowEnabled()) OnButtonPrev();
  return 0;
}

LRESULT CImpFlds::OnRightArrow(WPARAM, LPARAM) {
  if (m_next.IsWindowEnabled()) OnButtonNext();
  return 0;
}

void CImpFlds::OnResetOrder() {
  CWaitCursor wait;
  // true also clears every skip, so each field is transferred again.
  ResetFields(true);
  FillFieldListBox();
  if (m_record) {
    FillDataListBox();
    MatchListBoxes();
  }
}

// ---- the saved order ------------------------------------------------------------------------------

LONG CImpFlds::CurrentUserId() {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return 0;
  LONG id = 0;
  // A nonzero reply or a missing main window gives 0, and user 0 turns off loading and saving of
  // the order.
  const LRESULT reply = main->SendMessage(kGetCurrentUser, kCurrentUserId, reinterpret_cast<LPARAM>(&id));
  return reply == 0 ? id : 0;
}

CString CImpFlds::OrderSection() const {
  return m_appId == kAppAddress ? "Address Book" : "Memo Pad";
}

namespace {

CString orderKey(LONG user) {
  CString key;
  // User 7 gives "7_ImportOrder".
  key.Format("%d_%s", static_cast<int>(user), "ImportOrder");
  return key;
}

}  // namespace

void CImpFlds::LoadFieldOrder() {
  const LONG user = CurrentUserId();
  if (!m_engine || user == 0) return;
  // The buffer starts zero-filled, and size carries its length in.
  char buffer[kOrderBufferSize] = {};
  DWORD size = sizeof buffer;
  GetSettingString(OrderSection().GetString(), orderKey(user).GetString(), buffer, &size, "");
  // LoadFieldOrderString refuses a malformed or clashing order, and the fields then keep their
  // positions.
  skarn::xferkit::LoadFieldOrderString(*m_engine, CString(buffer));
}

void CImpFlds::SaveFieldOrder() {
  const LONG user = CurrentUserId();
  if (!m_engine || user == 0) return;
  WriteSettingString(OrderSection().GetString(), orderKey(user).GetString(),
                     skarn::xferkit::SaveFieldOrderString(*m_engine).GetString());
}

// ---- import ----------------------------------------------------------------------------------------

ImpError CImpFlds::RunImport(CDialog& progress) {
  // Without an engine nothing is written, and the result is IMP_OK.
  if (!m_engine) return IMP_OK;
  const int charset = SelectedCharset();
  // m_table is cast to the table type that m_appId names.
  if (m_appId == kAppAddress) {
    return m_engine->WriteImportData(charset, static_cast<CAddressTable*>(m_table), &progress,
                                     IDC_IMPORT_PROGRESS_NUMBER);
  }
  return m_engine->WriteImportData(charset, static_cast<CMemoTable*>(m_table), &progress,
                                   IDC_IMPORT_PROGRESS_NUMBER);
}

void CImpFlds::OnOK() {
  CWaitCursor wait;
  // The bar's range is the record count.
  CCancelProgressDlg progress(IDD_IMPORT_PROGRESS, this, m_engine ? m_engine->GetRecordCount() : 0,
                              IDC_IMPORT_PROGRESS_BAR);
  // The list order goes into the fields before the writer runs, so the import follows it.
  TakeListOrder();
  m_importResult = RunImport(progress);
  // A cut label only brings up a message; the order is still saved and the dialog still closes.
  if (m_importResult == IMP_LABEL_CUT) {
    AfxMessageBox(skarn::xferkit::loadString(IDS_IMPORT_LABEL_CUT).GetString(), MB_OK);
  }
  // The order is saved whatever the import returned, including after a cancel.
  SaveFieldOrder();
  progress.DestroyWindow();
  CBaseDialog::OnOK();
}

void CImpFlds::OnCancel() {
  CBaseDialog::OnCancel();
}

// ---- CSubImpFlds ------------------------------------------------------------------------------------

CSubImpFlds::CSubImpFlds(CWnd* pParent, int format, CString* templatePath, CString* dataFile,
                         CAddressTable* table, int category, ImpError& result, CString& order)
    : CImpFlds(pParent, format, templatePath, dataFile, table, category, result), m_order(order) {
  // The engine that the base constructor built is replaced. This one always loads the order from
  // m_order, even when a template is given, and the file is read without a progress window.
  const CString tpl = templatePath ? *templatePath : CString();
  const CString data = dataFile ? *dataFile : CString();
  m_engine = std::make_unique<CGetImportFields>(kAppAddress, format, DeviceABMap, tpl, data, category);
  if (tpl.IsEmpty() && table) skarn::xferkit::RelabelFromClassicTable(*m_engine, *table);
  LoadFieldOrder();
  // The country labels here include code 81.
  skarn::xferkit::RelabelByCountry(*m_engine, true);
  result = m_engine->LoadImportData(format, data);
  m_fileLabel = skarn::xferkit::QuotedFileName(data);
}

CSubImpFlds::CSubImpFlds(CWnd* pParent, int format, CString* templatePath, CString* dataFile,
                         CMemoTable* table, int category, ImpError& result, CString& order)
    : CImpFlds(pParent, format, templatePath, dataFile, table, category, result), m_order(order) {
  const CString tpl = templatePath ? *templatePath : CString();
  const CString data = dataFile ? *dataFile : CString();
  // Memo form: no relabeling.
  m_engine = std::make_unique<CGetImportFields>(kAppMemo, format, DeviceMPMap, tpl, data, category);
  LoadFieldOrder();
  result = m_engine->LoadImportData(format, data);
  m_fileLabel = skarn::xferkit::QuotedFileName(data);
}

void CSubImpFlds::LoadFieldOrder() {
  // m_order is parsed; if it is refused, the fields keep what they had.
  if (m_engine) skarn::xferkit::LoadFieldOrderString(*m_engine, m_order);
}

void CSubImpFlds::SaveFieldOrder() {
  if (m_engine) m_order = skarn::xferkit::SaveFieldOrderString(*m_engine);
}

void CSubImpFlds::OnOK() {
  // Only the list order is taken and written back into m_order; nothing is imported.
  TakeListOrder();
  SaveFieldOrder();
  CBaseDialog::OnOK();
}
