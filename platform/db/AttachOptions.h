#pragma once
// Attach options of a connection object beyond its ConnectParams.
namespace db {

class Database;

// The next attaches of Vt run none of the database's own triggers (ON
// CONNECT and the others): for a file whose owner is not known to be
// trusted yet. Only the administrator or the database's owner may ask for
// it. Kept until switched off or the object goes.
void setNoDbTriggers(Database& Vt, bool On);
bool noDbTriggers(const Database& Vt);

} // namespace db
