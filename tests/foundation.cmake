vorlix_test(foundation_tests foundation/smoke_test.cpp)
