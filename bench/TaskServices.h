#pragma once
// The program's services as a benchmark of windows needs them: the open task, the defaults else.
#include "app/shared/AppServices.h"

class BenchTaskServices : public CAppServices {
public:
    CScheduleTask* GetTask() const override { return task; }
    CScheduleTask* task = nullptr;
};
