<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>FindBar</name>
    <message numerus="yes">
        <source>%n matches</source>
        <translation>
            <numerusform>%n match</numerusform>
            <numerusform>%n matches</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n replaced</source>
        <extracomment>How many matches Replace all replaced.</extracomment>
        <translation>
            <numerusform>%n replaced</numerusform>
            <numerusform>%n replaced</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProblemBar</name>
    <message numerus="yes">
        <source>%n misspelt words</source>
        <translation>
            <numerusform>%n misspelt word</numerusform>
            <numerusform>%n misspelt words</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n questions may repeat others</source>
        <extracomment>Near-duplicate questions: a question worded almost as an earlier one.</extracomment>
        <translation>
            <numerusform>%n question may repeat others</numerusform>
            <numerusform>%n questions may repeat others</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n structure problems</source>
        <translation>
            <numerusform>%n structure problem</numerusform>
            <numerusform>%n structure problems</numerusform>
        </translation>
    </message>
</context>
</TS>
