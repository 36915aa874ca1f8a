/* Calls through the binary interface the way machine code compiled by any Windows
 * compiler does, and records what only machine code can see. Layouts in call_probe.h. */
        .text

/* void CallEvalProbed(EvalProbe* probe), cdecl.
 * Pushes assign, lookup, expression and then the address of the result record, calls
 * Eval on a stack misaligned by probe->misalign bytes, and records the stack pointer
 * before the pushes and after the return, EAX, and the registers Eval must preserve. */
        .globl _CallEvalProbed
_CallEvalProbed:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    8(%ebp), %eax           /* probe */
        andl    $-16, %esp
        subl    20(%eax), %esp          /* misalign */
        movl    %esp, 24(%eax)          /* esp_before */
        pushl   16(%eax)                /* assign */
        pushl   12(%eax)                /* lookup */
        pushl   8(%eax)                 /* expression */
        pushl   4(%eax)                 /* hidden argument: the host's record, pushed last */
        movl    0(%eax), %ecx           /* Eval */
        movl    $0x0B0B0B0B, %ebx
        movl    $0x05151515, %esi
        movl    $0x0D1D1D1D, %edi
        call    *%ecx
        movl    %eax, %edx
        movl    8(%ebp), %eax           /* needs EBP preserved */
        movl    %esp, 28(%eax)          /* esp_after */
        movl    %edx, 32(%eax)          /* returned */
        movl    %ebx, 36(%eax)
        movl    %esi, 40(%eax)
        movl    %edi, 44(%eax)
        leal    -12(%ebp), %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret

/* Entry probes for the host's callbacks: hand the stack pointer at entry, which points
 * at the return address with the arguments above it, to the recorder, then continue in
 * the callback proper with the stack untouched. */
        .globl _LookupProbe
_LookupProbe:
        movl    %esp, %eax
        pushl   %eax
        call    _RecordLookupEntry
        addl    $4, %esp
        jmp     _ProbedLookup

        .globl _AssignProbe
_AssignProbe:
        movl    %esp, %eax
        pushl   %eax
        call    _RecordAssignEntry
        addl    $4, %esp
        jmp     _ProbedAssign
