/*
 * Ties the life of each row's trade copy to its row.
 */
#include "windows/quotes/CEcnExecutionsList.h"

#include "protocol/DataRecords.h"

CEcnExecutionsList::CEcnExecutionsList() = default;

CEcnExecutionsList::~CEcnExecutionsList()
{
    // Rows must go here: in the base destructor, DeleteItemData would no longer reach this
    // override.
    DeleteAllItems();
}

void CEcnExecutionsList::DeleteItemData(void* pData)
{
    delete static_cast<CMsgTrade*>(pData);
}
