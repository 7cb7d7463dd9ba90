#pragma once
// The platform's floor: both families' tables (GetTcpTable, GetTcp6Table, GetUdpTable,
// GetUdp6Table), each a size query and a read into a fresh buffer, as the backend reads them. Apart from the
// window's code so that the IP helper headers and the table contract never meet in one file.

// Returns the number of TCP and UDP rows read (to keep the work from being optimised away).
unsigned long ReadBareTables();
