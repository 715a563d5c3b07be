#include "windows/quotes/CEcnExecutionsList.h"

#include "protocol/DataRecords.h"

CEcnExecutionsList::CEcnExecutionsList(Client* client) : m_pClient(client)
{
}

CEcnExecutionsList::~CEcnExecutionsList()
{
    DeleteAllItems();
}

void CEcnExecutionsList::DeleteItemData(void* pData)
{
    delete static_cast<CMsgTrade*>(pData);
}
