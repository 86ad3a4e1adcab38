#pragma once
// Valid C++11 that no C++98 compiler takes: the C++98 check must refuse this header.

constexpr int answer = 42;
