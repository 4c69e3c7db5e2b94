#pragma once

namespace quorlan {

class Connection;

// One unit of writing that either lands whole or not at all: begun when
// made, rolled back when left without Commit(). Outer takes the file's write
// lock at once (so a busy file fails before anything is written); Nested is
// a savepoint inside whatever transaction the caller has begun, or one of
// its own. A failing roll-back never replaces the error that led to it.
// Beginning a write first checks that the path still names the open file.
class Transaction {
public:
    enum class Scope { Outer, Nested };

    explicit Transaction(Connection& connection, Scope scope = Scope::Outer);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Connection& connection_;
    Scope scope_;
    bool open_ = true;
};

} // namespace quorlan
