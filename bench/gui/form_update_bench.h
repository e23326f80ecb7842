#pragma once

class COVUpdateDoc;
class COVUpdateView;

// A paced device update whose worker reports through the Qt form.
void RegisterFormUpdateBenchmark(COVUpdateDoc* doc, COVUpdateView* view);
