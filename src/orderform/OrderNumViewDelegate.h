#pragma once

// Told which row of the copies list was chosen (row 0 is one copy).
class OrderNumViewDelegate {
public:
    virtual ~OrderNumViewDelegate() = default;
    virtual void reloadselectedResult(long row) { (void)row; }
};
