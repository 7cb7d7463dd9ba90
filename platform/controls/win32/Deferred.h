#pragma once
// Changes a peer shows at the next turn of the message loop instead of at once: all changes
// of one handler (a refresh writes thousands of cells and memo lines) reach the screen as one
// update. The loop turn is a message posted to a window of ours, taken after the handler has
// returned or inside a modal box's loop.

class TDeferred {
public:
    TDeferred() = default;
    TDeferred(const TDeferred&) = delete;
    TDeferred& operator=(const TDeferred&) = delete;

protected:
    ~TDeferred();
    // Asks for one Flush at the next turn of the loop (once however often it is asked).
    void Defer();
    virtual void Flush() = 0;

private:
    friend void FlushDeferred();
    bool queued_ = false;
};

// Flushes every peer that has changes waiting (the posted message does this).
void FlushDeferred();
