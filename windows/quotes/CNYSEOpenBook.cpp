/*
 * Shows one symbol's depth from one venue's feed, as a thin layer over the shared venue book.
 * OnInitDialog starts the book and restores the stored settings, then links the stored symbol;
 * FillBook later replaces the rows from a snapshot. The book lock guards the list pointers and the
 * symbol strings, while a list's row limit is changed under that list's own lock as well.
 */
#include "windows/quotes/CNYSEOpenBook.h"

#include "platform/core/CSingleLock.h"
#include "platform/ui/CMenu.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionMarketData.h"

CNYSEOpenBook::CNYSEOpenBook(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CVenueBookBase(session, settings)
{
    // Set in the body because the member belongs to the base class and cannot appear in this
    // initialiser list.
    m_bSizeX100 = false;
}

CNYSEOpenBook::~CNYSEOpenBook() = default;

bool CNYSEOpenBook::AcceptsMessage(int32_t type)
{
    return type == M_SYMBOL_DATA || type == M_LEVEL2;
}

bool CNYSEOpenBook::PreOpen() const
{
    return SessionMarketData() && SessionMarketData()->IsPreMarket();
}

int CNYSEOpenBook::RowLimit() const
{
    CSingleLock lock(m_csBook);
    // The bid list answers for both sides, as LinkSymbol applies the same rule to both; 0 means
    // there is no list yet.
    return m_pBidList ? m_pBidList->m_nMaxItems : 0;
}

BOOL CNYSEOpenBook::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    WINDOW_SETTINGS& s = *m_pSettings;
    // Comes before LinkSymbol, which adjusts the row limit chosen here from the session state.
    StartBook(s.showPrints != 0, false, OpenBookRowLimit(PreOpen()));
    RestoreWindowRect();
    ReadShowSymbol();
    ReadColumnOrder();
    LinkSymbol(std::string(FieldText(s.symbol)));
    ReadAlwaysOnTop();
    FinishInit();
    return TRUE;
}

void CNYSEOpenBook::FillBook(CMsgSymbolData& snapshot, bool)
{
    // Emptied first, so rows of the previous snapshot do not mix with the new ones.
    EmptyLists();
    FillFeedBook(kEcnVenues[kVenueNyob].feed, snapshot);
    m_pBidList->RequestRecount(0, 0);
    m_pAskList->RequestRecount(0, 0);
}

void CNYSEOpenBook::LinkSymbol(const std::string& symbol)
{
    // Asked before the book lock is taken, which keeps the session call outside it.
    const bool preOpen = PreOpen();
    {
        CSingleLock lock(m_csBook);
        for (CLevel2List* list : {m_pBidList.get(), m_pAskList.get()})
            if (list) {
                // Lock order is the book first, then the list; taking them the other way round
                // elsewhere could deadlock.
                std::lock_guard hold(list->m_Items.Lock());
                list->m_nMaxItems = OpenBookLinkLimit(list->m_nMaxItems, preOpen);
            }
        m_strShown = symbol;
        m_strSymbol = symbol;
    }
    SetTitle(OpenBookTitle(symbol));
    ShowLinkedSymbol(symbol);
}

void CNYSEOpenBook::OnContextMenu(CWnd*, POINT point)
{
    SelectSidesAt(point);
    CMenu menu;
    if (!menu.LoadMenu(kMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Positions 0 to 6 put these entries above those of the menu resource, with the separator
    // last. They must be in place before CheckCommonMenuItems sets the check marks.
    popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, kCmdShowSymbol, "&Show Symbol");
    popup->InsertMenu(1, MF_BYPOSITION | MF_STRING, kCmdSizeX100, "Show Size X &100");
    popup->InsertMenu(2, MF_BYPOSITION | MF_STRING, kCmdShowVenue, "Show &Exchange");
    popup->InsertMenu(3, MF_BYPOSITION | MF_STRING, kCmdColumns, ColumnsMenuText());
    popup->InsertMenu(4, MF_BYPOSITION | MF_STRING, kCmdFont, "Change &Font...");
    popup->InsertMenu(5, MF_BYPOSITION | MF_STRING, kCmdFixedFont, "Fi&xed Font...");
    popup->InsertMenu(6, MF_BYPOSITION | MF_SEPARATOR);
    CheckCommonMenuItems(popup);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CNYSEOpenBook::StoreKindSettings(WINDOW_SETTINGS& s)
{
    s.showPrints = m_bShowVenue ? 1 : 0;
}
