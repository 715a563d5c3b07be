#pragma once
// The INET tape's table: one trade a row as symbol, price and size; each row owns its trade copy.

#include "controls/CCVListCtrl.h"

class Client;

class CEcnExecutionsList : public CCVListCtrl {
public:
    explicit CEcnExecutionsList(Client* client);
    ~CEcnExecutionsList() override;
    void DeleteItemData(void* pData) override;

private:
    Client* m_pClient;
};
